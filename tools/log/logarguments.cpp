/*
 * Turns the words after the program name into a set of filters, or into an error text for the
 * first word it can't accept. Parsing walks the list once, and options with a value take the
 * following word as well. Process names and predicates are unescaped here, so later matching works
 * on plain text.
 */
#include "logarguments.h"

namespace {

// The log source writes each blank of a process name as a backslash and a blank.
std::string unescapeBlanks(const std::string &name) {
    std::string plain;
    plain.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 1 < name.size() && name[i + 1] == ' ') {
            continue;
        }
        plain += name[i];
    }
    return plain;
}

} // namespace

std::optional<std::string> LogArguments::subsystemOfPredicate(const std::string &predicate) {
    std::string_view text = predicate;
    // The length test keeps a lone apostrophe from counting as both the opening and the closing
    // one.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
        text = text.substr(1, text.size() - 2);
    }
    constexpr std::string_view head = "subsystem == \"";
    // The head already holds the opening quote. Without the extra character in the length test,
    // that same quote would pass as the closing one.
    if (!text.starts_with(head) || text.size() < head.size() + 1 || text.back() != '"') {
        return std::nullopt;
    }
    const std::string_view quoted = text.substr(head.size(), text.size() - head.size() - 1);
    std::string subsystem;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '\\') {
            // A backslash must have a quote or a backslash after it. In "a\" the last quote was
            // cut off as the closing one, so the backslash stands alone and the predicate is
            // refused.
            if (i + 1 >= quoted.size() || (quoted[i + 1] != '"' && quoted[i + 1] != '\\')) {
                return std::nullopt;
            }
            // Stepping over the escaped character here keeps the next pass from taking it for a
            // bare quote.
            subsystem += quoted[++i];
        } else if (c == '"') {
            return std::nullopt; // an unescaped quote ends the text early: another predicate
        } else {
            subsystem += c;
        }
    }
    return subsystem;
}

std::optional<LogArguments> LogArguments::parse(const std::vector<std::string> &arguments,
                                                std::string &error) {
    if (arguments.empty() || arguments.front() != "stream") {
        error = "only the \"stream\" command is supported";
        return std::nullopt;
    }
    LogArguments parsed;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // Moves the shared index on, so the loop doesn't read the value as an option. The next
        // word is taken whatever it looks like: "--process --info" names a process "--info".
        const auto value = [&]() -> const std::string * {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return nullptr;
            }
            return &arguments[++i];
        };
        if (argument == "--info") {
            parsed.info = true;
        } else if (argument == "--debug") {
            parsed.debug = true;
        } else if (argument == "--signpost") {
            parsed.signpost = true;
        } else if (argument == "--source" || argument == "--no-backtrace") {
            // Source locations and backtraces are not in the records this tool writes.
        } else if (argument == "--style") {
            const std::string *style = value();
            if (style == nullptr) {
                return std::nullopt;
            }
            // The style isn't stored, since only one is accepted.
            if (*style != "ndjson") {
                error = "unsupported style \"" + *style + "\" (only ndjson)";
                return std::nullopt;
            }
        } else if (argument == "--process") {
            const std::string *name = value();
            if (name == nullptr) {
                return std::nullopt;
            }
            parsed.process = unescapeBlanks(*name);
        } else if (argument == "--predicate") {
            const std::string *predicate = value();
            if (predicate == nullptr) {
                return std::nullopt;
            }
            parsed.subsystem = subsystemOfPredicate(*predicate);
            if (!parsed.subsystem) {
                error = "unsupported predicate " + *predicate + " (only 'subsystem == \"name\"')";
                return std::nullopt;
            }
        } else {
            error = "unsupported option \"" + argument + "\"";
            return std::nullopt;
        }
    }
    return parsed;
}
