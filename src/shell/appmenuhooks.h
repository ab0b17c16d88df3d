#pragma once

#include "platform/webpages.h"
#include "uikit/urlopener.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

/// What the menus ask of the application. The shell fills it once; any entry may stay empty,
/// and then its command does nothing (or uses the default named beside it).
struct AppMenuHooks {
    /// Opens a window kind by id with no argument, bringing an open one forward
    /// ("WelcomeWindow", "OnBoarding", "FeedbackWindow", "process").
    std::function<void(const QString &id)> openWindow;
    /// Opens the knowledge base on an article file name; "" is the default article.
    std::function<void(const QString &fileName)> openKnowledge;
    /// Opens or resets the tile window of a process name or log-file path.
    std::function<void(const QString &name, bool activate)> openTileWindow;
    /// Closes, on a later turn of the main queue, the first `count` windows whose title begins
    /// with `prefix`.
    std::function<void(const QString &prefix, int count)> closeWindows;
    /// The settings window.
    std::function<void()> openSettings;
    /// Ends the program; default: QCoreApplication::quit.
    std::function<void()> quit;
    /// The About box; default: a message box with the version.
    std::function<void()> about;
    /// The log-file open panel; the chosen path, or nothing when cancelled.
    std::function<std::optional<QString>()> selectFile;
    /// Hands a page outside quorbel; default: the desktop's handler.
    UrlOpener openUrl;
    /// The recent names, newest first.
    std::function<QStringList()> recentNames;
    /// Empties the stored recent list.
    std::function<void()> clearRecent;
    /// The address of a page; default: WebPages::address (the settings, else the defaults).
    std::function<QString(WebPages::Page page)> pageAddress;
};
