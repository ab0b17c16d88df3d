/*
 * Keeps a plain text edit to one 20-pixel line and reports only changes that did not come from
 * setPattern(). The base class signals textChanged for both kinds, so a flag tells them apart.
 * Validity and the normal colour are stored, and applyLook() turns them into palette and tooltip.
 */
#include "tiles/patterneditor.h"

#include "storage/localizable.h"
#include "uikit/textstyle.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

constexpr int editorHeight = 20;
// The platform's standard red, which the tile colours never use.
const QColor invalidColor(255, 59, 48);

} // namespace

PatternEditor::PatternEditor(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_normalColor(palette().color(QPalette::Text)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setPlaceholderText(Localizable::string(QStringLiteral("Regex")));
    setFixedHeight(editorHeight);
    setFont(TextStyle::font(TextStyle::Role::body));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(1);
    setStyleSheet(QStringLiteral("PatternEditor { border: 1px solid rgba(0, 0, 0, 60);"
                                 " border-radius: 5px; padding: 0px 2px; }"));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText) {
            emit patternEdited(toPlainText());
        }
    });
    applyLook();
}

void PatternEditor::setPattern(const QString &pattern) {
    // A user's edit comes back here through the tile with the same text; setting it again would
    // move the cursor to the end and clear the undo history.
    if (pattern == toPlainText()) {
        return;
    }
    // textChanged is emitted inside setPlainText(), so the flag has to be up before that call and
    // down only after it.
    m_settingText = true;
    setPlainText(pattern);
    moveCursor(QTextCursor::End);
    m_settingText = false;
}

void PatternEditor::setInvalid(bool invalid) {
    m_invalid = invalid;
    applyLook();
}

void PatternEditor::setNormalTextColor(const QColor &color) {
    m_normalColor = color;
    applyLook();
}

QColor PatternEditor::textColor() const {
    // Reads the colour in use, so it is the red one while the pattern is invalid.
    return palette().color(QPalette::Text);
}

QSize PatternEditor::sizeHint() const {
    return {120, editorHeight};
}

QSize PatternEditor::minimumSizeHint() const {
    return {20, editorHeight};
}

void PatternEditor::keyPressEvent(QKeyEvent *event) {
    // One line: return ends nothing and inserts nothing, as the pattern is already stored.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool PatternEditor::canInsertFromMimeData(const QMimeData *source) const {
    return source->hasText();
}

void PatternEditor::insertFromMimeData(const QMimeData *source) {
    if (!source->hasText()) {
        return;
    }
    // A pasted block becomes one line, each line break a blank.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{0085}\\x{2028}\\x{2029}]+"));
    QString text = source->text();
    // A run of breaks counts as one: "a\r\nb" becomes "a b" with a single blank.
    text.replace(breaks, QStringLiteral(" "));
    insertPlainText(text);
}

void PatternEditor::applyLook() {
    QPalette look = palette();
    // The red overwrites the Text role, so the valid colour can only come back from m_normalColor.
    look.setColor(QPalette::Text, m_invalid ? invalidColor : m_normalColor);
    setPalette(look);
    setToolTip(m_invalid ? Localizable::string(QStringLiteral("The regex syntax is not valid"))
                         : QString());
}
