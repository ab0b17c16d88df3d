#pragma once

#include "settings/appsview.h"

#include <QMainWindow>
#include <QPointer>

class AutomaticView;
class FeaturesView;
class GeneralView;
class PreferencesModel;
class QTabWidget;
class TileApp;

/// The settings window: the General, Features, Automatic tiles and Apps tabs over the app's
/// one preferences store. It follows every tab an opener asks for in the store (also the same
/// one again) and never writes the user's own choice of tab back. One at a time, made by the
/// "Settings" window kind and deleted when closed; GUI thread.
class SettingsWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsWindow)

public:
    static constexpr int minimumWidth = 600;

    /// `app` is used to restyle the tile windows; either may be null. `currentApp` names the
    /// app the Apps tab preselects when shown.
    SettingsWindow(PreferencesModel *preferences, TileApp *app,
                   AppsView::CurrentApp currentApp = {}, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    /// Makes the "Settings" window kind open this window, one at a time (a second request
    /// brings the open one forward), and lets every request of the store open it. Its Apps tab
    /// preselects the app of the newest tile window.
    static void install(TileApp &app, PreferencesModel *preferences);

    QTabWidget *tabs() const { return m_tabs; }
    GeneralView *generalView() const { return m_general; }
    FeaturesView *featuresView() const { return m_features; }
    AutomaticView *automaticView() const { return m_automatic; }
    AppsView *appsView() const { return m_apps; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void followSelectedTab(int tab);
    void updateTabSymbols();

    QPointer<PreferencesModel> m_preferences;
    QTabWidget *m_tabs;
    GeneralView *m_general;
    FeaturesView *m_features;
    AutomaticView *m_automatic;
    AppsView *m_apps;
};
