#pragma once

#include "engine/tilemodel.h"
#include "uikit/urlopener.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class AppModel;
class PatternField;
class PreferencesModel;
class SymbolButton;
class TileMenu;
class TileTitleBar;

/// The frame of one tile in a tile window: the panel at the tile's size and colour with the
/// content view of its kind, the caption, the header (pattern field or title strip) and the
/// close button and tile menu over its top edge. The tile window builds one per `TileModel`
/// and owns it; it keeps only its two hover flags. GUI thread only.
class TileView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileView)

public:
    static constexpr int singleWidth = 200;
    static constexpr int wideWidth = 400;
    static constexpr int panelHeight = 167;

    /// The name of the dynamic property on the tile's window that holds the exact process name
    /// the window watches (QString), set together with the window's title.
    static constexpr const char *processNameProperty = "quorbelProcessName";

    TileView(TileModelPtr model, AppModel *appModel, PreferencesModel *preferences, int gridRow,
             QWidget *parent = nullptr);
    ~TileView() override;

    const TileModelPtr &model() const { return m_model; }
    AppModel *appModel() const;
    int gridRow() const { return m_gridRow; }
    /// The panel width for a tile size: 200 or 400.
    static int widthFor(TileSize size);

    bool isSettingsButtonVisible() const { return m_isSettingsButtonVisible; }
    bool isHoveringX() const { return m_isHoveringX; }
    /// Whether this tile is the first tile of the window's first row (its close button closes
    /// the window).
    bool isFirstTile() const;

    /// Closes the window for the first tile, removes the tile from the grid for any other.
    void closeTile();
    /// Opens the settings window at the per-app tab with the watched app selected.
    void openAppSettings();
    /// Opens the folder that holds the followed log file.
    void revealFile();
    /// Where `revealFile` hands the folder; the desktop by default, a fake in tests.
    void setUrlOpener(UrlOpener opener);

    SymbolButton *closeButton() const { return m_close; }
    TileMenu *tileMenu() const { return m_menu; }
    /// The header row (hovering it shows the settings button of an activity tile).
    QWidget *headerRow() const { return m_header; }
    /// The pattern field, or null for an activity tile.
    PatternField *patternField() const;
    /// The title strip, or null for any kind but activity.
    TileTitleBar *titleBar() const;
    /// The content area (its tooltip is the tile's value) and the content view inside it.
    QWidget *contentArea() const { return m_contentArea; }
    QWidget *contentView() const { return m_content.data(); }
    QWidget *caption() const { return m_caption; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applySize();
    void rebuildContent();
    void rebuildHeader();
    void refreshValueToolTip();
    void refreshCloseButton();
    void refreshWindowTitle();
    void refreshColorScheme();
    void watchRows();
    void setSettingsButtonVisible(bool visible);
    QString processName() const;

    // Shared: the tile lives as long as its view, so a removal the view itself starts ends on a
    // living tile. The parts the view builds (content, caption) go with it and only watch.
    TileModelPtr m_model;
    QPointer<AppModel> m_appModel;
    QPointer<PreferencesModel> m_preferences;
    int m_gridRow;
    bool m_isSettingsButtonVisible = false;
    bool m_isHoveringX = false;
    std::optional<TileType> m_contentType;
    QWidget *m_contentArea;
    QPointer<QWidget> m_content;
    QWidget *m_caption = nullptr;
    QWidget *m_header;
    QPointer<PatternField> m_patternField;
    QPointer<TileTitleBar> m_titleBar;
    SymbolButton *m_close;
    TileMenu *m_menu;
    QList<QMetaObject::Connection> m_rowConnections;
    UrlOpener m_urlOpener;
};
