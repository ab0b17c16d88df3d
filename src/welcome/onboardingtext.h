#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

/// The text styles and labels the onboarding steps share: the title font sizes, the teal step
/// title, plain string-table texts and localised texts with their inline mark-up. Plain
/// functions; GUI thread.
namespace OnboardingText {

/// Spacing between the children of a step, and the padding a step leaves below a child.
inline constexpr int spacing = 6;
inline constexpr int padding = 10;

QFont largeTitle();
QFont title();
QFont title2();
QFont title3();
QFont headline();
QFont body();

/// The colour of the step titles: a teal that reads on the window's background.
QColor titleColor();
/// `text` (already put together) with its inline mark-up rendered, line feeds kept.
QString html(const QString &text);
/// A wrapping label showing rich text; a followed link is left to the label's owner.
QLabel *richLabel(const QString &html, const QFont &font, QWidget *parent);
/// A wrapping label showing `text` exactly as it is.
QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent);
/// The step's title: the localised text of `key`, in the title font, in `titleColor`.
QLabel *stepTitle(const QString &key, QWidget *parent);

} // namespace OnboardingText
