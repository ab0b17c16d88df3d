#pragma once

#include "engine/autocapturegroup.h"
#include "engine/regex.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

/// Matching with auto-capture groups: the built-in table, compiling a group's pattern and
/// turning one match into a new tile's pattern. The built-in groups are made once, on first
/// use, from any thread.
namespace CaptureGroups {

/// The four text groups, in the order they are shown and tried: "colon-pair",
/// "value-in-quotes", "variable", "labeled".
const QList<AutoCaptureGroup> &builtIn();
/// The group of the default activity tile; it has no heading and creates no tiles.
const AutoCaptureGroup &activity();
/// The group of signpost interval texts, tried before the text groups.
const AutoCaptureGroup &signpost();

/// The pattern of `group` compiled case-sensitively, as groups are matched.
Regex compile(const AutoCaptureGroup &group);

/// For one match of the pattern of `group`: the pattern of a new tile (the group's pattern
/// with the heading, escaped, in place of the heading's capture group) and the heading itself;
/// nullopt when no capture group of the match is a heading.
std::optional<std::pair<QString, QString>> headingPattern(const AutoCaptureGroup &group,
                                                          const Regex::Match &match);

} // namespace CaptureGroups
