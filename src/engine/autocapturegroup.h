#pragma once

#include "storage/decodingerror.h"
#include "engine/regex.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

/// One match of a group's pattern that owns its subject (UTF-8), so a tile can keep it.
/// Group offsets are bytes into `subject`.
struct CaptureMatch {
    QByteArray subject;
    std::vector<Regex::Group> groups;

    static CaptureMatch from(const Regex::Match &match);
    /// 1 for the whole match plus one per capture group of the pattern, set or not.
    int numberOfRanges() const { return int(groups.size()); }
    /// A view on this match for the calls that take a `Regex::Match`; valid while this lives.
    Regex::Match view() const;
};

/// A built-in capture pattern for one common shape of log line, with its presentation texts and
/// the role of each capture group. A plain value record; the built-in groups are shared and
/// made once, on first use, from any thread.
struct AutoCaptureGroup {
    enum class TokenType { value, heading };

    QString id;
    QString regex;
    QString name;
    QString description;
    QStringList examples;
    QString displayText;
    bool isEnabled = false;
    QList<TokenType> tokenTypes;

    friend bool operator==(const AutoCaptureGroup &, const AutoCaptureGroup &) = default;

    /// The four text groups, in the order they are shown and tried: "colon-pair",
    /// "value-in-quotes", "variable", "labeled".
    static const QList<AutoCaptureGroup> &builtIn();
    /// The group of the default activity tile; it has no heading and creates no tiles.
    static const AutoCaptureGroup &activity();
    /// The group of signpost interval texts, tried before the text groups.
    static const AutoCaptureGroup &signpost();

    /// The pattern of `regex` compiled case-sensitively, as groups are matched.
    Regex compile() const;

    /// For one match of this group's pattern: the pattern of a new tile (this group's pattern
    /// with the heading, escaped, in place of the heading's capture group) and the heading
    /// itself; nullopt when no capture group of the match is a heading.
    std::optional<std::pair<QString, QString>> headingPattern(const Regex::Match &match) const;

    QJsonObject encode() const;
    static DecodeResult<AutoCaptureGroup> decode(const QJsonValue &json);

    static QString tokenTypeRawValue(TokenType type);
    static std::optional<TokenType> tokenTypeFromRawValue(QStringView text);
};
