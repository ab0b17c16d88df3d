/*
 * Runs the drop-down menu behind a tile's button, filled anew on each press so that its entries
 * match the tile's kind and size at that moment. A press tests the value, rebuilds the menu and
 * then opens it; the test has to come first, because the rebuild reads its result to enable the
 * chart entry. The chosen entries write straight to the tile model, or ask the app model for a new
 * tile beside this one.
 */
#include "tiles/tilemenu.h"

#include "engine/appmodel.h"
#include "engine/numerictext.h"
#include "engine/tileposition.h"
// The controller's header holds guarded pointers to these; they must be complete here.
#include "storage/alertqueue.h"
#include "storage/localizable.h"
#include "storage/preferencesmodel.h"
#include "tiles/colorbutton.h"
#include "uikit/symbolbutton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QWidgetAction>

namespace {

QString text(const char *key) {
    return Localizable::string(QString::fromLatin1(key));
}

} // namespace

TileMenu::TileMenu(TileModelPtr model, AppModel *appModel, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_appModel(appModel)
    , m_button(new SymbolButton(QStringLiteral("line.3.horizontal"), this))
    , m_menu(new QMenu(this)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    setFixedWidth(20);
    m_button->setFixedWidth(20);
    m_button->setSymbolSize({15, 15});
    m_button->setColor(QApplication::palette().color(QPalette::WindowText));
    m_button->setToolTip(text("Menu"));
    m_button->setAccessibleName(text("Menu"));
    connect(m_button, &SymbolButton::hoverChanged, this, &TileMenu::detectDataType);
    // Reacts to the press, not the click, so the menu opens while the mouse button is still down.
    connect(m_button, &QAbstractButton::pressed, this, &TileMenu::showMenu);
}

// Null until the first rebuildMenu(). Each rebuild deletes the menu returned before, so callers
// must fetch it again.
QMenu *TileMenu::colorMenu() const {
    return m_colorMenu;
}

// Stores a snapshot: a value that changes while the menu is open does not alter the chart entry.
void TileMenu::detectDataType() {
    m_currentDataType = isNumericText(m_model->value()) ? TileDataType::number : TileDataType::text;
}

void TileMenu::setInverted(bool inverted) {
    m_button->setInverted(inverted);
}

void TileMenu::rebuildMenu() {
    m_menu->clear();
    // clear() leaves submenus alive, so the old colour menu is deleted here, together with its
    // swatches. On the first build the pointer is null and this does nothing.
    delete m_colorMenu;
    TileModel *tile = m_model.get();
    switch (tile->tileType()) {
    case TileType::chart:
        m_menu->addAction(text("ViewAsText"), tile, [tile] { tile->setTileType(TileType::text); });
        break;
    case TileType::text: {
        QAction *chart = m_menu->addAction(text("ViewAsChart"), tile,
                                           [tile] { tile->setTileType(TileType::chart); });
        // Shown but greyed out for a text value, since only a numeric one can be charted.
        chart->setEnabled(m_currentDataType == TileDataType::number);
        break;
    }
    case TileType::activity:
    case TileType::progressCircular:
    case TileType::toggle:
    case TileType::intervalTimer:
        m_menu->addAction(text("NoAlternateViews"))->setEnabled(false);
        break;
    }
    if (tile->tileSize() == TileSize::single) {
        m_menu->addAction(text("Expand"), tile, [tile] { tile->setTileSize(TileSize::wide); });
    } else {
        m_menu->addAction(text("Compact"), tile, [tile] { tile->setTileSize(TileSize::single); });
    }
    m_menu->addSeparator();
    // The entries hold a guarded copy of the app pointer, so choosing one after the app model is
    // gone does nothing.
    QPointer<AppModel> app = m_appModel;
    const TileModelPtr reference = m_model;
    m_menu->addAction(text("AddTile") + QStringLiteral(" \u2192"), this, [app, reference] {
        if (app) {
            app->addTile(TilePosition::right(reference.get()));
        }
    });
    m_menu->addAction(text("AddTile") + QStringLiteral(" \u2193"), this, [app, reference] {
        if (app) {
            app->addTile(TilePosition::below(reference.get()));
        }
    });
    m_menu->addSeparator();
    QMenu *colors = m_menu->addMenu(text("Color"));
    m_colorMenu = colors;
    auto *row = new QWidget(colors);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(6, 4, 6, 4);
    for (TileColor color : TileColors::allCases) {
        QMenu *menu = m_menu;
        // A click on a swatch triggers no menu action, so nothing would close the menus by itself:
        // the callback sets the colour, then closes the submenu and its parent.
        auto *swatch = new ColorButton(
            color,
            [tile, menu, colors](TileColor chosen) {
                tile->setBackgroundColor(chosen);
                colors->close();
                menu->close();
            },
            false, row);
        swatch->setFixedSize(20, 20);
        rowLayout->addWidget(swatch, 0, Qt::AlignVCenter);
    }
    // The action takes ownership of the row and belongs to the submenu, so deleting the submenu at
    // the next rebuild frees both.
    auto *rowAction = new QWidgetAction(colors);
    rowAction->setDefaultWidget(row);
    colors->addAction(rowAction);
}

void TileMenu::showMenu() {
    // A press means the pointer is over the button; test again in case its entry went unseen.
    detectDataType();
    rebuildMenu();
    // Opened without blocking, so the caller's event loop keeps running while it is shown.
    m_menu->popup(m_button->mapToGlobal(QPoint(m_button->width(), m_button->height())));
}
