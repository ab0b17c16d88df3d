#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QMenu;
class QVariantAnimation;
class SymbolButton;

/// The header of an activity tile: a rounded strip with the watched process name (or file
/// path, cut at its head) and, while the pointer is over the header, the app settings button.
/// Owned by the tile frame; GUI thread only.
class TileTitleBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileTitleBar)

public:
    explicit TileTitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    /// Shows or hides the settings button with a short fade.
    void setSettingsButtonVisible(bool visible);
    bool isSettingsButtonVisible() const { return m_settingsVisible; }
    SymbolButton *settingsButton() const { return m_settings; }
    /// The context menu of the title for the current name: one "reveal" item for a file path,
    /// none for a process name.
    QMenu *contextMenu() const { return m_contextMenu; }
    void rebuildContextMenu();

signals:
    void settingsClicked();
    void revealRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QRectF stripRect() const;
    void placeButton();

    QString m_title;
    bool m_settingsVisible = false;
    SymbolButton *m_settings;
    QVariantAnimation *m_fade;
    QMenu *m_contextMenu;
};
