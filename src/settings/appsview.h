#pragma once

#include "settings/appsselection.h"
#include "storage/diskstoredobservation.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppSettingsView;
class PreferencesModel;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QStringListModel;
class SymbolButton;

/// The Apps tab: the list of apps with stored settings, how many are selected, forgetting the
/// selected apps or all of them, and the pane of the one selected stored app. It shows an
/// `AppsSelection`, which holds the rules: a name whose row has gone stays selected (and
/// counted) until pruning, 0.1 s after the stored apps were last written, drops it. Owned by
/// the settings window; GUI thread.
class AppsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppsView)

public:
    static constexpr int listHeight = 150;

    /// The process name of the newest tile window's app, null when there is none; asked each
    /// time the tab is shown.
    using CurrentApp = std::function<QString()>;

    /// Without `currentApp` showing the tab preselects nothing.
    explicit AppsView(PreferencesModel *preferences, CurrentApp currentApp = {},
                      QWidget *parent = nullptr);
    ~AppsView() override;

    const QSet<QString> &selection() const { return m_selection.names(); }
    /// Replaces the selection and shows it.
    void setSelection(const QSet<QString> &names);
    /// Drops every selected name that has no stored entry.
    void prune();

    QListView *list() const { return m_list; }
    QLabel *countLabel() const { return m_count; }
    SymbolButton *deleteButton() const { return m_delete; }
    QMenu *deleteMenu() const { return m_menu; }
    /// Fills the delete menu for the selection and apps of now (done as it opens).
    void rebuildDeleteMenu();
    /// The per-app pane, shown only for exactly one selected stored app.
    AppSettingsView *pane() const { return m_pane; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void appear();
    void takeRequest(const std::optional<QString> &name);
    void showApps();
    void showSelection();
    void listSelectionChanged();

    QPointer<PreferencesModel> m_preferences;
    CurrentApp m_currentApp;
    AppsSelection m_selection;
    std::unique_ptr<DiskStoredObservation> m_selectionCancellable;
    QStringListModel *m_rows;
    QListView *m_list;
    QLabel *m_count;
    SymbolButton *m_delete;
    QMenu *m_menu;
    QFrame *m_divider;
    AppSettingsView *m_pane;
    bool m_showingSelection = false;
};
