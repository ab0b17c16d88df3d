/*
 * Shared helpers for the tile tests: one builds a model as automatic capture would, the others
 * find, list and click entries of a menu.
 */
#pragma once

#include "engine/capturegroups.h"
#include "engine/tilemodel.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <string_view>

namespace TilesTestSupport {

/// A tile as the group `groupId` creates it from `line`.
inline TileModelPtr autoCapturedTile(const QString &groupId, const QString &line) {
    const AutoCaptureGroup *group = nullptr;
    for (const auto &candidate : CaptureGroups::builtIn()) {
        if (candidate.id == groupId) {
            group = &candidate;
        }
    }
    // The id has to name a built-in group and the line has to match it; the helper does not report
    // a failure to its caller.
    Q_ASSERT(group);
    const QByteArray utf8 = line.toUtf8();
    const auto match =
        CaptureGroups::compile(*group).match(std::string_view(utf8.constData(), utf8.size()));
    Q_ASSERT(match);
    const auto heading = CaptureGroups::headingPattern(*group, *match);
    TileModelPtr model = TileModel::create();
    // Updates are held back until pattern, match and headline are all set, so nobody is told of a
    // half configured tile.
    model->setShouldUpdate(false);
    model->setAutoCapture(*group);
    model->setAutoCaptureString(line);
    model->setAutoCaptureMatch(CaptureMatch::from(*match));
    // Without a heading the tile uses the group's own pattern and gets no headline.
    model->setRegex(heading ? heading->first : group->regex);
    if (heading) {
        model->setAutoCaptureHeadline(heading->second);
    }
    model->setShouldUpdate(true);
    return model;
}

// Compares the whole text and gives null when no entry has it, so callers can also check that an
// entry is absent.
inline QAction *actionNamed(QMenu *menu, const QString &text) {
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

inline QStringList titles(QMenu *menu) {
    QStringList result;
    for (QAction *action : menu->actions()) {
        // Separators appear as "-", which lets one list comparison cover the grouping as well as
        // the order.
        result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return result;
}

/// Clicks a menu item as the user does.
inline void clickItem(QMenu *menu, QAction *action) {
    // actionGeometry() is in the menu's own coordinates, so the menu should be open and laid out
    // by now.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

} // namespace TilesTestSupport
