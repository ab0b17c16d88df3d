/*
 * Decides whether a journal entry passes the filters and, if so, writes it as one line of JSON.
 * Fields are fetched through the caller's lookup, so the same code serves any source of entries.
 * Every string value goes through the escaping function, which also replaces broken UTF-8, so a
 * value can't end its string or its line early.
 */
#include "logrecord.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr std::size_t kCommLength = 15; // the kernel keeps 15 bytes of a process name

/// The length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t sequenceAt(const std::string &s, std::size_t i) {
    // Plain char may be signed, and then bytes from 0x80 up would compare as negative numbers.
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(s[k]);
    };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
    // characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte has a narrower range after some leads: 0xE0 and 0xF0 would otherwise
        // allow overlong forms, 0xED the surrogates U+D800 to U+DFFF, and 0xF4 values above
        // U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off at the end of the text is refused before
    // its missing bytes are read.
    if (i + length > s.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string basename(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Tries the name the program logs under, then the file name of its executable, then the kernel's
// name. One match is enough, and an absent field just leads to the next.
bool matchesProcess(const std::string &name, const FieldLookup &field) {
    if (const auto identifier = field("SYSLOG_IDENTIFIER"); identifier && *identifier == name) {
        return true;
    }
    if (const auto exe = field("_EXE"); exe && basename(*exe) == name) {
        return true;
    }
    // The wanted name is cut to the same length as the kernel's: "systemd-journald" has 16 bytes
    // and is compared as "systemd-journal".
    if (const auto comm = field("_COMM"); comm && *comm == name.substr(0, kCommLength)) {
        return true;
    }
    return false;
}

std::string subsystemOf(const FieldLookup &field) {
    for (const char *name : {"QUORBEL_SUBSYSTEM", "GLIB_DOMAIN", "QT_CATEGORY"}) {
        const auto value = field(name);
        // Qt calls its unnamed category "default", which says nothing about the subsystem, so it
        // is passed over like an empty value.
        if (value && !value->empty() && *value != "default") {
            return *value;
        }
    }
    return {};
}

// Takes the first field that is present, even if its value is empty, unlike the subsystem search
// above.
std::string firstOf(const FieldLookup &field, std::initializer_list<const char *> names) {
    for (const char *name : names) {
        if (auto value = field(name)) {
            return *value;
        }
    }
    return {};
}

// The key is written as it is, so it must need no escaping; the callers pass plain literals.
void addString(std::string &line, const char *key, const std::string &value) {
    line += '"';
    line += key;
    line += "\":\"";
    line += jsonEscaped(value);
    line += '"';
}

} // namespace

std::string jsonEscaped(const std::string &text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceAt(text, i);
        if (length == 0) {
            out += "\\ufffd";
            // Moves on by a single byte so that valid text right after a broken sequence survives:
            // E2 82 41 gives two replacement characters and then "A".
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (length == 1) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += char(c);
                }
            }
        } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            // JSON allows this character and the two below unescaped, but a reader that splits
            // text at Unicode line breaks would cut the record in two.
            out += "\\u0085";
        } else if (length == 3 && c == 0xE2 && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

std::string localTimestamp(std::uint64_t microseconds) {
    const auto seconds = std::time_t(microseconds / 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char whole[32];
    std::strftime(whole, sizeof whole, "%Y-%m-%d %H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    // The sign is printed separately, so hours and minutes are worked out from the positive value:
    // an offset of -12600 seconds gives 3 and 30, written "-0330".
    const long magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s.%06llu%c%02ld%02ld", whole,
                  static_cast<unsigned long long>(microseconds % 1000000), offset < 0 ? '-' : '+',
                  magnitude / 3600, (magnitude % 3600) / 60);
    return text;
}

std::optional<std::string> formatRecord(const LogArguments &arguments, const FieldLookup &field,
                                        std::uint64_t realtime) {
    const auto message = field("MESSAGE");
    if (!message) {
        return std::nullopt;
    }
    if (arguments.process && !matchesProcess(*arguments.process, field)) {
        return std::nullopt;
    }
    // Journal priorities: 0-5 are shown always, info (6) with --info, debug (7) with --debug.
    if (const auto priority = field("PRIORITY")) {
        const long level = std::strtol(priority->c_str(), nullptr, 10);
        // With --debug alone, info entries are shown too. An entry without a priority skips this
        // test and is kept.
        if ((level == 6 && !arguments.info && !arguments.debug) ||
            (level >= 7 && !arguments.debug)) {
            return std::nullopt;
        }
    }
    const auto signpostName = field("QUORBEL_SIGNPOST_NAME");
    if (signpostName && !arguments.signpost) {
        return std::nullopt;
    }
    // Worked out before the filter because the record carries it too, whether or not a subsystem
    // was asked for.
    const std::string subsystem = subsystemOf(field);
    if (arguments.subsystem && subsystem != *arguments.subsystem) {
        return std::nullopt;
    }
    std::uint64_t time = realtime;
    if (const auto source = field("_SOURCE_REALTIME_TIMESTAMP")) {
        // A source time that is zero or doesn't start with a number reads as 0, and the journal's
        // own time is kept.
        if (const unsigned long long value = std::strtoull(source->c_str(), nullptr, 10)) {
            time = value;
        }
    }
    unsigned long long pid = 0;
    if (const auto text = field("_PID")) {
        pid = std::strtoull(text->c_str(), nullptr, 10);
    }

    std::string line = "{";
    addString(line, "eventType", signpostName ? "signpostEvent" : "logEvent");
    line += ',';
    addString(line, "eventMessage", *message);
    line += ',';
    addString(line, "subsystem", subsystem);
    line += ',';
    addString(line, "category", firstOf(field, {"QUORBEL_CATEGORY", "SYSLOG_IDENTIFIER"}));
    line += ',';
    addString(line, "timestamp", localTimestamp(time));
    // The process number is the one value written without quotes; it is 0 if the entry has none.
    line += ",\"processID\":" + std::to_string(pid) + ',';
    // Without an executable path this holds only the kernel's short name, so readers can't count
    // on a full path.
    addString(line, "processImagePath", firstOf(field, {"_EXE", "_COMM"}));
    if (signpostName) {
        line += ',';
        addString(line, "signpostName", *signpostName);
        line += ',';
        addString(line, "signpostType", firstOf(field, {"QUORBEL_SIGNPOST_TYPE"}));
    }
    // Line feeds inside values are escaped, so this is the only one in the record and marks its
    // end.
    line += "}\n";
    return line;
}
