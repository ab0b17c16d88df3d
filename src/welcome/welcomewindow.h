#pragma once

#include "welcome/recentprocess.h"
#include "welcome/whatsnewsheet.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <optional>

class Bundle;
class BezelView;
class PreferencesModel;
class QLabel;
class QPixmap;
class QVBoxLayout;
class TileApp;
class WelcomeButton;
class WelcomeModel;

/// The start screen: the application icon, title and version, the three most recently used
/// apps and log files on their bezel, the add buttons, Getting Started and Settings; the
/// what's-new sheet comes over it once per version. Top-level, deleted on close; GUI thread.
class WelcomeWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeWindow)

public:
    /// What the window asks of the rest of the program.
    struct Services {
        std::function<void(const QString &id, bool focusIfOpen)> openWindow;
        std::function<void(const QString &name, bool activate)> openTileWindow;
        std::function<void(const QString &prefix, int count)> closeWindows;
        std::function<void(const QString &fileName)> openKnowledge;
        /// The modal log-file chooser: the chosen path, or nothing when cancelled.
        std::function<std::optional<QString>()> selectFile;
    };

    static constexpr int contentWidth = 600;
    static constexpr int contentHeight = 400;

    /// The services of the running application: its windows, the knowledge base (through
    /// `openKnowledge`, as the set-up hands it over; empty: none) and the log file chooser.
    static Services applicationServices(TileApp &app,
                                        std::function<void(const QString &)> openKnowledge = {});
    /// "Version " + short version + " (" + build + ")", "⚠️" standing in for a missing value.
    static QString versionString(const Bundle &bundle);
    /// The article "Getting Started" opens.
    static QString gettingStartedArticle();

    WelcomeWindow(PreferencesModel *preferences, Services services, const Bundle &bundle,
                  WhatsNewSheet::Configuration whatsNew, QWidget *parent = nullptr);

    WelcomeModel *model() const { return m_model; }

    // The window's actions, as its buttons and rows run them.
    void openRecent(const QString &name);
    void addApp();
    void addFile();
    void openGettingStarted();
    void openSettings();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeHeader(const QString &version, const QPixmap &appIcon);
    QWidget *makeListColumn();
    WelcomeButton *makeAddButton(const QString &symbol, const QString &key);
    void rebuildRecentSection();
    void placeLayers();
    void applyColors();
    void handleAppear();

    PreferencesModel *m_preferences;
    Services m_services;
    WhatsNewSheet::Configuration m_whatsNew;
    WelcomeModel *m_model;
    QWidget *m_content = nullptr;
    QWidget *m_header = nullptr;
    BezelView *m_bezel = nullptr;
    QWidget *m_listColumn = nullptr;
    QWidget *m_recentSection = nullptr;
    QVBoxLayout *m_recentRows = nullptr;
    QLabel *m_recentHeader = nullptr;
    /// The entries the recent section has rows for; none before its first build.
    std::optional<QList<RecentProcess>> m_builtRecents;
    QLabel *m_version = nullptr;
    QLabel *m_subtitle = nullptr;
    WelcomeButton *m_gettingStarted = nullptr;
    WelcomeButton *m_openSettings = nullptr;
    WelcomeButton *m_addApp = nullptr;
    WelcomeButton *m_addFile = nullptr;
    bool m_applyingColors = false;
};
