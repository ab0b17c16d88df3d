#pragma once

#include <QString>

class QFont;
class QLabel;
class QWidget;

/// The labels that show a window's own texts: rich text with its inline mark-up already
/// rendered, or a text shown exactly as it is. Plain functions; GUI thread.
namespace TextLabel {

enum class Shape {
    /// Wraps at its width; links are reached by mouse and keyboard, and a followed link is
    /// left to the label's owner (`QLabel::linkActivated`).
    paragraph,
    /// One line that never wraps, as a title; links only by mouse.
    line,
};

QLabel *rich(const QString &html, const QFont &font, QWidget *parent,
             Shape shape = Shape::paragraph);
QLabel *plain(const QString &text, const QFont &font, QWidget *parent,
              Shape shape = Shape::paragraph);

} // namespace TextLabel
