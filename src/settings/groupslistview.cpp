#include "settings/groupslistview.h"

#include "settings/grouprow.h"
#include "settings/outlinedframe.h"
#include "settings/settingsstyle.h"
#include "storage/preferencesmodel.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

GroupsListView::GroupsListView(PreferencesModel *preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_scroll(new QScrollArea)
    , m_rowsHolder(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rowsHolder)) {
    m_rowsLayout->setContentsMargins(0, 4, 0, 4);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch();
    m_rowsHolder->setBackgroundRole(QPalette::Base);
    m_rowsHolder->setAutoFillBackground(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The rows' check boxes take the focus, and the area scrolls to the one that has it; the
    // area itself would be a stop that shows nothing.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setBackgroundRole(QPalette::Base);
    m_scroll->setWidget(m_rowsHolder);
    m_frame = new OutlinedFrame(m_scroll, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(SettingsStyle::padding, 0, SettingsStyle::padding, 0);
    layout->addWidget(m_frame);
    layout->addWidget(SettingsStyle::note(QStringLiteral("AutoTilesDescription"), this));
    layout->addStretch();

    if (m_preferences) {
        connect(m_preferences, &PreferencesModel::autoCaptureChanged, this,
                &GroupsListView::showGroups);
    }
    showGroups();
}

// Reads the rows back from the layout, which is their one record. The stretch has no widget, so
// the cast gives null and it is skipped.
QList<GroupRow *> GroupsListView::rows() const {
    QList<GroupRow *> list;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        if (auto *row = qobject_cast<GroupRow *>(m_rowsLayout->itemAt(i)->widget())) {
            list.append(row);
        }
    }
    return list;
}

void GroupsListView::showGroups() {
    const QList<AutoCaptureGroup> groups =
        m_preferences ? m_preferences->autoCapture() : QList<AutoCaptureGroup>();
    QStringList ids;
    for (const AutoCaptureGroup &group : groups) {
        ids.append(group.id);
    }
    if (ids == m_shownIds) {
        // The same groups: only their states change, and the row being clicked stays.
        const QList<GroupRow *> shown = rows();
        // Equal id lists mean the same length and order, so row i belongs to group i.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            shown.at(i)->setChecked(groups.at(i).isEnabled);
        }
        return;
    }
    for (GroupRow *row : rows()) {
        m_rowsLayout->removeWidget(row);
        row->hide();
        // Later: this may run inside the click of one of these rows.
        row->deleteLater();
    }
    // The rows' callbacks hold a guarded pointer of their own, so a click after the store is gone
    // does nothing.
    QPointer<PreferencesModel> store = m_preferences;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        auto *row = new GroupRow(
            groups.at(i),
            [store](const QString &id, bool enabled) {
                if (store) {
                    store->setAutoCaptureEnabled(id, enabled);
                }
            },
            m_rowsHolder);
        m_rowsLayout->insertWidget(int(i), row);
    }
    // Must change together with the rows: the in-place update above relies on it to index them.
    m_shownIds = ids;
    // At least 50 points a group and 26 more, so an empty list keeps its outline; and tall
    // enough that every group shows without scrolling.
    m_frame->setMinimumHeight(
        std::max(minimumListHeight(int(groups.size())), m_rowsHolder->sizeHint().height() + 2));
}
