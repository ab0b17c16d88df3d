#pragma once

#include "storage/decodingerror.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// A capture pattern for one common shape of log line, with its presentation texts and the
/// role of each capture group. A plain value record with its JSON coding; matching lives in
/// `CaptureGroups`, so the stores that keep groups need no regular expressions.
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

    QJsonObject encode() const;
    static DecodeResult<AutoCaptureGroup> decode(const QJsonValue &json);

    static QString tokenTypeRawValue(TokenType type);
    static std::optional<TokenType> tokenTypeFromRawValue(QStringView text);
};
