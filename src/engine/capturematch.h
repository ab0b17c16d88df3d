#pragma once

#include "engine/regex.h"

#include <QByteArray>

#include <vector>

/// One match of a group's pattern that owns its subject (UTF-8), so a tile can keep it.
/// Group offsets are bytes into `subject`. A plain value.
struct CaptureMatch {
    QByteArray subject;
    std::vector<Regex::Group> groups;

    static CaptureMatch from(const Regex::Match &match);
    /// 1 for the whole match plus one per capture group of the pattern, set or not.
    int numberOfRanges() const { return int(groups.size()); }
    /// A view on this match for the calls that take a `Regex::Match`; valid while this lives.
    Regex::Match view() const;
};
