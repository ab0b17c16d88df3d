#pragma once

#include "logarguments.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

/// Looks up one field of a journal entry (its first value), or nothing when it is absent.
using FieldLookup = std::function<std::optional<std::string>(const char *name)>;

/// The record line (JSON and a newline) for one journal entry, or nothing when the arguments
/// leave the entry out. `realtime` is the journal's own time in microseconds since 1970.
std::optional<std::string> formatRecord(const LogArguments &arguments, const FieldLookup &field,
                                        std::uint64_t realtime);

/// `text` as the body of a JSON string: invalid UTF-8 replaced, quotes, backslashes, control
/// characters and the line separators U+0085, U+2028 and U+2029 escaped.
std::string jsonEscaped(const std::string &text);

/// Microseconds since 1970 in local time as "yyyy-MM-dd HH:mm:ss.ffffff±hhmm".
std::string localTimestamp(std::uint64_t microseconds);
