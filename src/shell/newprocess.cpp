/*
 * Offers a name field with suggestions from the running applications and hands the chosen name to
 * a callback that opens a tile window. Each edit recomputes the matches, the look of the Create
 * button and which of two panels shows, the instructions or the suggestion rows. The applications
 * are read at the first show and filtered in memory after that. A name leaves through Create or
 * Return, which open the tile window in a later event-loop turn, or through a click on a
 * suggestion, which opens it at once; both routes close the active window first.
 */
#include "shell/newprocess.h"

#include "platform/mainqueue.h"
#include "shell/recentitemview.h"
#include "storage/localizable.h"
#include "uikit/palette.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int buttonWidth = 80;

// Finds the window through the application's activation state, not through the picker; with no
// active window it does nothing.
void closeKeyWindow() {
    if (QWidget *key = QApplication::activeWindow()) {
        key->close();
    }
}

} // namespace

NewProcess::NewProcess(OpenTileWindow openTileWindow, RunningApps::Source source, QWidget *parent)
    : QWidget(parent)
    , m_openTileWindow(std::move(openTileWindow))
    , m_source(std::move(source))
    , m_field(new QLineEdit(this))
    , m_instructions(new QLabel(this))
    , m_suggestions(new QFrame(this))
    , m_suggestionRows(new QVBoxLayout(m_suggestions))
    , m_cancel(new QPushButton(Localizable::string(u"Cancel"_qs), this))
    , m_create(new QPushButton(Localizable::string(u"Create"_qs), this)) {
    setObjectName(u"NewProcess"_qs);
    setFixedSize(contentWidth, contentHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Palette::controlBackground());
    setPalette(background);

    auto *layout = new QVBoxLayout(this);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(Localizable::string(u"Appname"_qs), this));
    m_field->setPlaceholderText(Localizable::string(u"Name"_qs));
    nameRow->addWidget(m_field, 1);
    layout->addLayout(nameRow);

    m_instructions->setText(Localizable::string(u"WriteAppNameText"_qs));
    m_instructions->setWordWrap(true);
    m_instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_instructions->setContentsMargins(0, 16, 0, 0);
    QFont callout = m_instructions->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.92);
    callout.setBold(true);
    m_instructions->setFont(callout);
    QPalette instructionPalette = m_instructions->palette();
    instructionPalette.setColor(QPalette::WindowText, Palette::controlOuterSelection());
    m_instructions->setPalette(instructionPalette);
    layout->addWidget(m_instructions);

    m_suggestions->setObjectName(u"suggestions"_qs);
    m_suggestions->setStyleSheet(
        u"QFrame#suggestions { border: 1px solid gray; border-radius: 6px; }"_qs);
    m_suggestionRows->setSpacing(4);
    m_suggestionRows->setContentsMargins(layout->contentsMargins().left(), 8,
                                         layout->contentsMargins().right(), 8);
    m_suggestions->hide();
    layout->addWidget(m_suggestions);

    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addStretch(1);
    m_cancel->setFixedWidth(buttonWidth);
    m_create->setFixedWidth(buttonWidth);
    m_create->setDefault(true);
    // The button owns the effect. nameChanged() fetches it back and casts it without a null check,
    // so it has to be installed before the first call to that method.
    m_create->setGraphicsEffect(new QGraphicsOpacityEffect(m_create));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);
    layout->addLayout(buttons);

    connect(m_field, &QLineEdit::textChanged, this, &NewProcess::nameChanged);
    connect(m_field, &QLineEdit::returnPressed, this, &NewProcess::create);
    connect(m_cancel, &QPushButton::clicked, this, &NewProcess::cancel);
    connect(m_create, &QPushButton::clicked, this, &NewProcess::create);
    // Sets the starting state through the same path as an edit: the empty name dims Create, shows
    // the instructions and leaves the suggestions hidden.
    nameChanged(QString());
}

QString NewProcess::processName() const {
    return m_field->text();
}

void NewProcess::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A widget can be shown many times; the flag keeps the list from the first show for the
    // picker's whole life.
    if (!m_loaded) {
        m_loaded = true;
        loadRunningApps();
    }
}

void NewProcess::loadRunningApps() {
    m_runningApps = RunningApps::load(m_source);
}

void NewProcess::nameChanged(const QString &name) {
    m_matches = RunningApps::suggestions(m_runningApps, name);
    m_instructionsVisible = name.isEmpty();
    // An empty name dims Create and lets clicks pass it by, rather than greying it out.
    static_cast<QGraphicsOpacityEffect *>(m_create->graphicsEffect())
        ->setOpacity(name.isEmpty() ? 0.8 : 1.0);
    m_create->setAttribute(Qt::WA_TransparentForMouseEvents, name.isEmpty());
    showSuggestions();
}

void NewProcess::showSuggestions() {
    // takeAt() passes the layout item to the caller, and deleting the item does not delete its
    // widget, so the two are disposed of separately.
    while (QLayoutItem *item = m_suggestionRows->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            row->setParent(nullptr);
            // Deferred, so that a row whose own click handler is still running is not destroyed
            // beneath it.
            row->deleteLater();
        }
        delete item;
    }
    // Exactly one panel is wanted: a typed name that matches nothing brings the instructions back,
    // just as an empty field does. The old rows are already gone by then, so the hidden frame
    // keeps no stale ones.
    const bool showInstructions = m_instructionsVisible || m_matches.isEmpty();
    m_instructions->setVisible(showInstructions);
    m_suggestions->setVisible(!showInstructions);
    if (showInstructions) {
        return;
    }
    for (const QString &name : std::as_const(m_matches)) {
        auto *row = new RecentItemView(
            name, false, 2, false, [this](const QString &picked) { pick(picked); }, m_suggestions);
        row->setObjectName(name);
        m_suggestionRows->addWidget(row);
        row->show();
    }
}

void NewProcess::cancel() {
    closeKeyWindow();
}

void NewProcess::create() {
    const QString name = processName();
    // Return in the field still arrives here with an empty name, because the button's mouse
    // transparency stops clicks only.
    if (name.isEmpty()) {
        return;
    }
    closeKeyWindow();
    // The picker may be gone by the next turn; the name travels by value.
    MainQueue::post([open = m_openTileWindow, name] {
        if (open) {
            open(name, true);
        }
    });
}

void NewProcess::pick(const QString &name) {
    // The callback can still be read after the close: a widget set to delete itself on closing is
    // deleted later, from the event loop.
    closeKeyWindow();
    if (m_openTileWindow) {
        m_openTileWindow(name, true);
    }
}
