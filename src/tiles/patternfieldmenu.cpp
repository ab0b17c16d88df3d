/*
 * Pressing the gear button fills and opens a two-entry menu below it. Each entry changes only the
 * tile; the pattern field follows through the tile's change signals and may retire this widget in
 * doing so.
 */
#include "tiles/patternfieldmenu.h"

#include "storage/eventlog.h"
#include "storage/localizable.h"
#include "uikit/palette.h"
#include "uikit/symbolbutton.h"

#include <QHBoxLayout>
#include <QMenu>

PatternFieldMenu::PatternFieldMenu(TileModelPtr model, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_button(new SymbolButton(QStringLiteral("gearshape.fill"), this))
    , m_menu(new QMenu(this)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_button->setFixedWidth(15);
    m_button->setSymbolSize({13, 13});
    m_button->setColor(Palette::controlDrawnGlyphs());
    setFixedWidth(15);
    // Opened without blocking, so the caller's event loop keeps running while it is shown.
    connect(m_button, &QAbstractButton::pressed, this, &PatternFieldMenu::showMenu);
}

void PatternFieldMenu::showMenu() {
    // The same menu object serves each press, so the entries of the last press are removed first;
    // they would pile up otherwise.
    m_menu->clear();
    m_menu->addAction(Localizable::string(QStringLiteral("ConvertToRegex")), this,
                      &PatternFieldMenu::convertToRegex);
    m_menu->addAction(Localizable::string(QStringLiteral("Hide field")), this,
                      &PatternFieldMenu::hideField);
    // popup() takes screen coordinates; this point is the button's lower left corner.
    m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
}

void PatternFieldMenu::convertToRegex() {
    // An empty group makes the pattern field show its editor in place of the display and this
    // menu.
    m_model->setAutoCapture(std::nullopt);
    EventLog::shared().track(EventLog::Event::Kind::convertToRegex());
}

void PatternFieldMenu::hideField() {
    m_model->setShowsMatchField(false);
}
