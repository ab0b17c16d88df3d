#pragma once

#include <QWidget>

class GroupsListView;
class PreferencesModel;
class QCheckBox;

/// The Automatic tiles tab: which auto-capture groups may create tiles, with what each one
/// recognises, and whether log entries without a subsystem are ignored. Owned by the settings
/// window; GUI thread.
class AutomaticView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutomaticView)

public:
    /// The tooltip of "IgnoreLogsNoSubsystem", a key that is its own English text.
    static QString ignoreLogsTooltipKey();

    explicit AutomaticView(PreferencesModel *preferences, QWidget *parent = nullptr);

    GroupsListView *groupsList() const { return m_groups; }
    QCheckBox *ignoreLogsToggle() const { return m_ignoreLogs; }

private:
    GroupsListView *m_groups;
    QCheckBox *m_ignoreLogs;
};
