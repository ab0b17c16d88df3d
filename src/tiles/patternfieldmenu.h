#pragma once

#include "engine/tilemodel.h"

#include <QWidget>

class QMenu;
class SymbolButton;

/// The gear menu beside an auto-capture tile's pattern display: turns the tile into a plain
/// pattern tile or hides the field. Owned by the pattern field; GUI thread only.
class PatternFieldMenu final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PatternFieldMenu)

public:
    explicit PatternFieldMenu(TileModelPtr model, QWidget *parent = nullptr);

    /// The pop-up menu (built on each press); for tests.
    QMenu *menu() const { return m_menu; }
    SymbolButton *button() const { return m_button; }

    /// Clears the tile's group (the hook saves the window) and records the usage event.
    void convertToRegex();
    /// Hides the tile's pattern field; nothing is saved.
    void hideField();

private:
    void showMenu();

    TileModelPtr m_model;
    SymbolButton *m_button;
    QMenu *m_menu;
};
