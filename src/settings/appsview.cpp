#include "settings/appsview.h"

#include "settings/appsettingsview.h"
#include "settings/outlinedframe.h"
#include "settings/settingsstyle.h"
#include "storage/diskstored.h"
#include "storage/localizable.h"
#include "storage/localizedformat.h"
#include "storage/preferencesmodel.h"
#include "uikit/symbolbutton.h"
#include "uikit/tilefonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QShowEvent>
#include <QStringListModel>
#include <QVBoxLayout>

AppsView::AppsView(PreferencesModel *preferences, CurrentApp currentApp, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_currentApp(std::move(currentApp))
    , m_rows(new QStringListModel(this))
    , m_list(new QListView)
    , m_count(new QLabel(this))
    , m_delete(new SymbolButton(QStringLiteral("xmark.bin.fill"), this))
    , m_menu(new QMenu(this))
    , m_divider(SettingsStyle::divider(this))
    , m_pane(new AppSettingsView(preferences, this)) {
    m_count->setObjectName(QStringLiteral("SelectedCount"));
    m_delete->setObjectName(QStringLiteral("deleteMenu"));
    m_delete->setSymbolSize({16, 16});
    m_delete->setFixedSize(20, 20);
    m_delete->setColor(palette().color(QPalette::WindowText));
    m_delete->setAccessibleName(Localizable::string(QStringLiteral("DeleteForSelectedApps")));
    m_delete->setKeyboardFocusable(true);
    m_menu->setObjectName(QStringLiteral("deleteItems"));
    // The items are made when the menu opens, never while one of them is being handled.
    connect(m_delete, &SymbolButton::clicked, this, [this] {
        rebuildDeleteMenu();
        if (!m_menu->actions().isEmpty()) {
            // Under the button, right-aligned: the button sits at the window's trailing edge.
            // Opened from the keyboard (a click does not focus the button), the first item is
            // ready for Return.
            if (m_delete->hasFocus()) {
                m_menu->setActiveAction(m_menu->actions().constFirst());
            }
            const int width = m_menu->sizeHint().width();
            m_menu->popup(
                m_delete->mapToGlobal(QPoint(m_delete->width() - width, m_delete->height())));
        }
    });

    m_list->setModel(m_rows);
    m_list->setObjectName(QStringLiteral("apps"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFont(TileFonts::body());
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(1);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AppsView::listSelectionChanged);
    auto *listFrame = new OutlinedFrame(m_list, this);
    listFrame->setFixedHeight(listHeight);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 4, 0);
    header->addWidget(m_count);
    header->addStretch();
    header->addWidget(m_delete);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(SettingsStyle::padding, 0, SettingsStyle::padding, 0);
    column->addLayout(header);
    column->addWidget(listFrame);
    column->addWidget(SettingsStyle::note(QStringLiteral("PersistAcrossAppLaunches"), this));
    column->addWidget(m_divider);
    column->addWidget(m_pane);
    column->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(SettingsStyle::padding, SettingsStyle::padding,
                               SettingsStyle::padding, SettingsStyle::padding);
    layout->addWidget(SettingsStyle::headline(QStringLiteral("AppsLabel"), this), 0, Qt::AlignTop);
    layout->addLayout(column, 1);
    // The list joins the focus chain when it is put into its frame, after the pane; Tab goes
    // from the header's menu to the list below it and then into the pane.
    setTabOrder(m_delete, m_list);

    if (m_preferences) {
        connect(m_preferences, &PreferencesModel::appsChanged, this, &AppsView::showApps);
        connect(m_preferences, &PreferencesModel::preferencesSelectedProcessNameChanged, this,
                &AppsView::takeRequest);
    }
    showApps();
}

// The subscription held in m_selectionCancellable ends with the view, which matters because its
// callback captures this.
AppsView::~AppsView() = default;

void AppsView::setSelection(const QSet<QString> &names) {
    m_selection.set(names);
    showSelection();
}

void AppsView::prune() {
    if (!m_preferences) {
        return;
    }
    m_selection.prune(m_preferences->appsIndex());
    showSelection();
}

void AppsView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A window coming back from being minimised is no new appearance of the tab.
    if (!event->spontaneous()) {
        appear();
    }
}

void AppsView::appear() {
    if (!m_preferences) {
        return;
    }
    if (m_currentApp) {
        m_selection.appear(m_currentApp(), m_preferences->appsIndex());
        showSelection();
    }
    // Replacing the subscription ends the old one; the new one also hears the last key
    // announced before it, so a recent write of the apps prunes once the tab is shown.
    m_selectionCancellable = DiskStored<QList<AppSettings>>::observe(
        {QStringLiteral("apps")}, [this](const QString &) { prune(); });
    takeRequest(m_preferences->preferencesSelectedProcessName());
}

void AppsView::takeRequest(const std::optional<QString> &name) {
    if (!m_preferences || !m_selection.take(name)) {
        return;
    }
    showSelection();
    // Each request is taken once.
    m_preferences->setPreferencesSelectedProcessName(std::nullopt);
}

void AppsView::showApps() {
    QStringList names;
    if (m_preferences) {
        for (const AppSettings &app : m_preferences->apps()) {
            names.append(app.processName);
        }
    }
    // setStringList resets the model, which drops the list's own row selection, so an edit that
    // leaves the names alone, such as a new tile colour, skips it. The flag keeps a selection
    // signal raised meanwhile from overwriting m_selection; showSelection below restores the rows.
    if (names != m_rows->stringList()) {
        m_showingSelection = true;
        m_rows->setStringList(names);
        m_showingSelection = false;
    }
    // Only the look changes and the button still works: a selected name whose row has gone can
    // still be offered for deletion.
    m_delete->setSymbolOpacity(names.isEmpty() ? 0.33 : 1.0);
    showSelection();
}

void AppsView::showSelection() {
    m_showingSelection = true;
    QItemSelection rows;
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const QModelIndex index = m_rows->index(row);
        if (selection().contains(index.data().toString())) {
            rows.select(index, index);
        }
    }
    m_list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    m_showingSelection = false;

    m_count->setText(selectedCountText(selection().size()));

    const qsizetype bound = m_preferences ? m_selection.boundIndex(m_preferences->apps()) : -1;
    if (bound >= 0) {
        m_pane->bind(bound);
    }
    m_divider->setVisible(bound >= 0);
    m_pane->setVisible(bound >= 0);
}

// Replaces the whole set with the names of the rows the user selected, so names without a row drop
// out here too. Rows are matched by name alone: if two rows share a name, picking one makes
// showSelection mark both.
void AppsView::listSelectionChanged() {
    if (m_showingSelection) {
        return;
    }
    QSet<QString> names;
    for (const QModelIndex &index : m_list->selectionModel()->selectedIndexes()) {
        names.insert(index.data().toString());
    }
    setSelection(names);
}

void AppsView::rebuildDeleteMenu() {
    m_menu->clear();
    if (!selection().isEmpty()) {
        QAction *selected =
            m_menu->addAction(Localizable::string(QStringLiteral("DeleteForSelectedApps")));
        selected->setObjectName(QStringLiteral("DeleteForSelectedApps"));
        connect(selected, &QAction::triggered, this, [this] {
            if (m_preferences) {
                // The selection stays as it is; pruning drops the names once they are stored
                // away.
                m_preferences->removeApps(selection());
            }
        });
    }
    if (m_preferences && !m_preferences->apps().isEmpty()) {
        QAction *all = m_menu->addAction(Localizable::string(QStringLiteral("DeleteForAllApps")));
        all->setObjectName(QStringLiteral("DeleteForAllApps"));
        connect(all, &QAction::triggered, this, [this] {
            if (m_preferences) {
                m_preferences->removeApps();
            }
        });
    }
}
