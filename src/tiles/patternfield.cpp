/*
 * Chooses from the tile's type, its show flag and its auto-capture group which child widgets the
 * field holds, and rebuilds them only when that choice or the display's alignment changes. The
 * tile signals connected in the constructor all lead to refresh(), which reads the tile's state
 * afresh. Edits go the other way: the editor hands its text to the tile's setRegex(), and a
 * refresh that follows finds that text already in the editor.
 */
#include "tiles/patternfield.h"

#include "engine/capturerenderer.h"
#include "tiles/patterneditor.h"
#include "tiles/patternfieldmenu.h"
#include "uikit/palette.h"
#include "uikit/textstyle.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>

PatternField::PatternField(TileModelPtr model, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(20);
    TileModel *tile = m_model.get();
    connect(tile, &TileModel::tileTypeChanged, this, &PatternField::refresh);
    connect(tile, &TileModel::showsMatchFieldChanged, this, &PatternField::refresh);
    connect(tile, &TileModel::autoCaptureChanged, this, &PatternField::refresh);
    connect(tile, &TileModel::autoCaptureHeadlineChanged, this, &PatternField::refresh);
    connect(tile, &TileModel::regexChanged, this, &PatternField::refresh);
    connect(tile, &TileModel::regexInvalidChanged, this, &PatternField::refresh);
    // The content starts as empty, so this first call builds the widgets the tile wants; without
    // it the field would stay blank until the tile next changed.
    refresh();
}

PatternEditor *PatternField::editor() const {
    return m_editor;
}

AttributedField *PatternField::groupDisplay() const {
    return m_display;
}

PatternFieldMenu *PatternField::menu() const {
    return m_menu;
}

bool PatternField::isValueOnlyCapture(const AutoCaptureGroup &group) {
    // Looks at the first and last character: "[v]" counts, "n [v]" does not, and neither does an
    // empty text.
    return group.displayText.startsWith(u'[') && group.displayText.endsWith(u']');
}

QList<AttributedField::Run> PatternField::groupRuns(const TileModel &model) {
    QList<AttributedField::Run> runs;
    if (!model.autoCapture()) {
        return runs;
    }
    QTextCharFormat plain;
    plain.setForeground(QApplication::palette().color(QPalette::Text));
    // The platform text view's own font: the system font at 12 points.
    QFont text = TextStyle::font(TextStyle::Role::body);
    text.setPixelSize(12);
    plain.setFont(text);
    QTextCharFormat token;
    QColor tokenText = Palette::namedColor(QStringLiteral("TokenText"));
    tokenText.setAlphaF(0.9f);
    token.setForeground(tokenText);
    token.setBackground(Palette::namedColor(QStringLiteral("TokenBackground")));
    // The platform's label font size is 10 points; tokens are drawn bold, one point larger.
    QFont bold = TextStyle::bold(TextStyle::font(TextStyle::Role::body));
    bold.setPixelSize(11);
    token.setFont(bold);
    const CaptureRenderer renderer(model.autoCapture()->displayText, &model, false);
    // Token runs get the bold style with a background; a run of another kind is drawn plain.
    for (const auto &run : renderer.render()) {
        runs.append({run.text, run.kind == CaptureRenderer::RunKind::token ? token : plain});
    }
    return runs;
}

void PatternField::clear() {
    // A menu command may be what changed the tile; its widget must outlive the command.
    for (QWidget *widget : {static_cast<QWidget *>(m_editor), static_cast<QWidget *>(m_display),
                            static_cast<QWidget *>(m_menu)}) {
        if (widget) {
            // Deletion waits for the event loop, so the old widget is hidden and taken out of the
            // layout now; otherwise it would show beside its replacement until then.
            widget->hide();
            layout()->removeWidget(widget);
            widget->deleteLater();
        }
    }
    // The widgets are still alive here, so the guarded pointers have not turned null by
    // themselves; left set, refresh() would go on updating the retired widgets.
    m_editor = nullptr;
    m_display = nullptr;
    m_menu = nullptr;
}

void PatternField::refresh() {
    const TileModel &tile = *m_model;
    Content wanted = Content::editor;
    // Goes before the group check: a hidden field stays empty even when the tile has an
    // auto-capture group.
    if (tile.tileType() == TileType::activity || !tile.showsMatchField()) {
        wanted = Content::empty;
    } else if (tile.autoCapture()) {
        wanted = Content::groupDisplay;
    }
    // The group may be dereferenced here, because groupDisplay is chosen only when the tile has
    // one.
    const Qt::Alignment alignment =
        wanted == Content::groupDisplay && isValueOnlyCapture(*tile.autoCapture())
            ? Qt::AlignHCenter
            : Qt::AlignLeft;
    // The editor is kept while it stays the content: rebuilding it would take the focus and the
    // cursor away from the user who is typing.
    // A display just made holds the runs already.
    bool made = false;
    // The alignment is given to the display when it is made, so a group text going from "[v]" to
    // "n [v]" needs a new display although the kind of content stays the same.
    if (wanted != m_content || (m_display && m_display->alignment() != alignment)) {
        clear();
        m_content = wanted;
        auto *box = static_cast<QHBoxLayout *>(layout());
        if (wanted == Content::editor) {
            m_editor = new PatternEditor(this);
            m_editor->setNormalTextColor(Palette::controlText());
            m_editor->setPattern(tile.regex());
            box->addWidget(m_editor);
            // The tile is the connection's context object, so Qt ends the connection with the tile
            // and the plain pointer in the lambda is not used after that.
            TileModel *model = m_model.get();
            connect(m_editor, &PatternEditor::patternEdited, model,
                    [model](const QString &pattern) { model->setRegex(pattern); });
        } else if (wanted == Content::groupDisplay) {
            made = true;
            m_display = new AttributedField(groupRuns(tile), false, alignment,
                                            Palette::namedColor(QStringLiteral("FieldBackground")),
                                            Palette::isDarkAppearance(), this);
            auto *shadow = new QGraphicsDropShadowEffect(m_display);
            shadow->setBlurRadius(2);
            shadow->setOffset(0, 0);
            shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.33f));
            m_display->setGraphicsEffect(shadow);
            box->addWidget(m_display);
            m_menu = new PatternFieldMenu(m_model, this);
            box->addWidget(m_menu);
        }
    }
    if (m_editor) {
        // Reached by a new editor and a kept one: the kept one takes over a pattern changed
        // elsewhere, and both need the current validity.
        m_editor->setPattern(tile.regex());
        m_editor->setInvalid(tile.regexInvalid());
    } else if (m_display && !made) {
        m_display->setRuns(groupRuns(tile));
    }
}
