#pragma once

#include <optional>
#include <string>
#include <vector>

/// The command line of `log stream`, as far as this stand-in understands it.
struct LogArguments {
    bool info = false;
    bool debug = false;
    bool signpost = false;
    std::optional<std::string> process;
    std::optional<std::string> subsystem;

    /// Parses argv[1...]; on a form it does not know, returns nothing and sets `error`.
    static std::optional<LogArguments> parse(const std::vector<std::string> &arguments,
                                             std::string &error);
    /// The subsystem of a predicate 'subsystem == "…"' (the apostrophes may be left out),
    /// with \" and \\ read as the characters they escape; nothing for any other predicate.
    static std::optional<std::string> subsystemOfPredicate(const std::string &predicate);
};
