#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

/// What the onboarding steps share beyond the widget kit's text styles and labels: their
/// spacing, the teal step title and localised texts with their inline mark-up and line feeds.
/// Plain functions; GUI thread.
namespace OnboardingText {

/// Spacing between the children of a step, and the padding a step leaves below a child.
inline constexpr int spacing = 6;
inline constexpr int padding = 10;

/// The colour of the step titles: a teal that reads on the window's background.
QColor titleColor();
/// `text` (already put together) with its inline mark-up rendered, line feeds kept.
QString html(const QString &text);
/// The step's title: the localised text of `key`, in the title font, in `titleColor`.
QLabel *stepTitle(const QString &key, QWidget *parent);

} // namespace OnboardingText
