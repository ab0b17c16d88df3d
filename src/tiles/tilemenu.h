#pragma once

#include "engine/tilemodel.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class QMenu;
class SymbolButton;

/// The pull-down menu at a tile's top right: text or chart view, size, adding a tile to the
/// right or below, and the colour. Owned by the tile frame; GUI thread only.
class TileMenu final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileMenu)

public:
    /// Whether the tile's value was numeric when the pointer last entered or left the button.
    enum class TileDataType { text, number };

    TileMenu(TileModelPtr model, AppModel *appModel, QWidget *parent = nullptr);

    TileDataType currentDataType() const { return m_currentDataType; }
    /// Re-tests the tile's value (the pointer entered or left the button).
    void detectDataType();
    /// Draws the button's symbol inverted (the light colour scheme).
    void setInverted(bool inverted);

    SymbolButton *button() const { return m_button; }
    /// The pop-up menu, rebuilt from the tile's kind and size on each press.
    QMenu *menu() const { return m_menu; }
    /// The "Color" submenu of the last build.
    QMenu *colorMenu() const;
    /// Fills the menu for the tile as it is now; the press does this before showing it.
    void rebuildMenu();

private:
    void showMenu();

    TileModelPtr m_model;
    QPointer<AppModel> m_appModel;
    TileDataType m_currentDataType = TileDataType::text;
    SymbolButton *m_button;
    QMenu *m_menu;
    QPointer<QMenu> m_colorMenu;
};
