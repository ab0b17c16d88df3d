/*
 * Lays out one settings tab as a headline beside a column that holds the group list, a divider and
 * one check box. The list and the check box are both handed the preferences model when they are
 * made, so this view only arranges them and adds the tooltip.
 */
#include "settings/automaticview.h"

#include "settings/generalbinding.h"
#include "settings/groupslistview.h"
#include "settings/settingsstyle.h"
#include "storage/localizable.h"
#include "uikit/tooltiptext.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The whole English text is the lookup key, so changing a single character here asks Localizable
// for a different string.
QString AutomaticView::ignoreLogsTooltipKey() {
    return QStringLiteral(
        "Enabling this option might reduce false positive when automatically creating tiles. "
        "However, if you use Swift's os_log() function those logs will be ignored as well.");
}

AutomaticView::AutomaticView(PreferencesModel *preferences, QWidget *parent)
    : QWidget(parent)
    , m_groups(new GroupsListView(preferences, this))
    , m_ignoreLogs(GeneralBinding::toggle(QStringLiteral("IgnoreLogsNoSubsystem"), preferences,
                                          &GeneralPreferences::ignoreLogsWithNoSubsystem, this)) {
    m_ignoreLogs->setToolTip(ToolTipText::wrapped(Localizable::string(ignoreLogsTooltipKey())));

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    // Only the list has a stretch factor, so it takes the spare height of the column.
    column->addWidget(m_groups, 1);
    column->addWidget(SettingsStyle::divider(this));
    column->addWidget(m_ignoreLogs);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(SettingsStyle::padding, SettingsStyle::padding,
                               SettingsStyle::padding, SettingsStyle::padding);
    layout->addWidget(SettingsStyle::headline(QStringLiteral("AutomaticTilesLabel"), this), 0,
                      Qt::AlignTop);
    layout->addLayout(column, 1);
}
