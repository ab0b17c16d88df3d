#pragma once

#include <QFont>
#include <QString>

/// The one home of quorbel's text styles: the platform's named styles at their sizes in points
/// (one point is one device-independent pixel here), and the few helpers that derive a font
/// from one. Plain functions; GUI thread.
namespace TextStyle {

enum class Role {
    largeTitle, ///< 26
    title,      ///< 22
    title2,     ///< 17
    title3,     ///< 15
    headline,   ///< 13, bold
    body,       ///< 13
    callout,    ///< 12
    caption,    ///< 10
};

/// The application's font in the style `role`.
QFont font(Role role);
/// The application's font at a size and weight of the design's own, for texts that take no
/// named style.
QFont fixed(int pixels, QFont::Weight weight = QFont::Normal);
/// The face `family` at a fixed size; where it is not installed, the desktop's face of
/// `hint` stands in.
QFont family(const QString &family, QFont::StyleHint hint, int pixels,
             QFont::Weight weight = QFont::Normal);

/// `font` bold.
QFont bold(QFont font);
/// `font` in small capitals.
QFont smallCaps(QFont font);
/// `font` in the fixed-pitch family of the system, at its size and weight.
QFont monospaced(const QFont &font);

} // namespace TextStyle
