#pragma once

#include <QStringView>

/// The characters an automatic tile's heading may hold: Unicode letters, marks and numbers,
/// the space separators and the tab, and "_", "-" and "$". Stateless; safe from any thread.
namespace AllowedHeadlineCharacters {

bool contains(char32_t scalar);
/// Whether every scalar of `heading` is allowed; the empty heading is.
bool allows(QStringView heading);

} // namespace AllowedHeadlineCharacters
