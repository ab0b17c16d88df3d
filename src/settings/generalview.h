#pragma once

#include <QPointer>
#include <QWidget>

class LimitControl;
class PreferencesModel;
class TileApp;

/// The General tab: whether tile windows float, whether a window asked for again comes
/// forward, the default tile, keeping layouts, and the grid limits. Every change writes the
/// whole general record; switching "DisplayOnTop" restyles every open tile window at once.
/// Owned by the settings window; GUI thread.
class GeneralView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeneralView)

public:
    static constexpr qint64 minimumRows = 1;
    static constexpr qint64 maximumRows = 10;
    static constexpr qint64 minimumColumns = 3;
    static constexpr qint64 maximumColumns = 10;

    /// `app` restyles the tile windows; without one, nothing is restyled.
    GeneralView(PreferencesModel *preferences, TileApp *app, QWidget *parent = nullptr);

    LimitControl *rowsControl() const { return m_rows; }
    LimitControl *columnsControl() const { return m_columns; }

private:
    void showStored();

    QPointer<PreferencesModel> m_preferences;
    QPointer<TileApp> m_app;
    LimitControl *m_rows = nullptr;
    LimitControl *m_columns = nullptr;
    bool m_shownOnTop = true;
};
