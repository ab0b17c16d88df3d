#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

/// The small pieces every settings tab is built from: the grey explanatory note, the headline
/// title and the common paddings. Plain functions; GUI thread.
namespace SettingsStyle {

/// The padding a tab keeps around its content.
inline constexpr int padding = 16;

/// The text of `key` in the string table as a note under a control: callout size, bold, in the
/// named colour "ControlOuterSelection", wrapped and never cut off.
QLabel *note(const QString &key, QWidget *parent);
/// The text of `key` in the headline font.
QLabel *headline(const QString &key, QWidget *parent);
/// The text colour of `widget` toned down for secondary text.
QColor secondaryText(const QWidget *widget);

} // namespace SettingsStyle
