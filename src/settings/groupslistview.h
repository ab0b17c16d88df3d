#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class GroupRow;
class OutlinedFrame;
class PreferencesModel;
class QScrollArea;
class QVBoxLayout;

/// The outlined list of the auto-capture groups with the note under it. A click on a group's
/// check box switches that group in the store, which keeps the list's order and stores the
/// enabled ids at once. Owned by the Automatic tiles tab; GUI thread.
class GroupsListView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupsListView)

public:
    static constexpr int rowHeight = 50;
    static constexpr int listExtraHeight = 26;

    /// The least height of the outlined list for `groups` groups.
    static int minimumListHeight(int groups) { return groups * rowHeight + listExtraHeight; }

    explicit GroupsListView(PreferencesModel *preferences, QWidget *parent = nullptr);

    /// The rows in list order.
    QList<GroupRow *> rows() const;
    OutlinedFrame *listFrame() const { return m_frame; }

private:
    void showGroups();

    QPointer<PreferencesModel> m_preferences;
    OutlinedFrame *m_frame;
    QScrollArea *m_scroll;
    QWidget *m_rowsHolder;
    QVBoxLayout *m_rowsLayout;
    QStringList m_shownIds;
};
