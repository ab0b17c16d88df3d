/*
 * Parses bytes into a single JSON value and turns JSON numbers into UTC dates. A bare literal is
 * wrapped in an array for the parser and taken out again afterwards, while objects and arrays are
 * parsed as they are.
 */
#include "storage/jsondecoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

namespace {

// Must equal the constant in the encoder, or dates would shift when written and read back.
constexpr qint64 referenceDateMSecs = 978307200000;
// About 31 million years either side; keeps the millisecond arithmetic far from overflow.
constexpr double largestDateSeconds = 1e15;

} // namespace

DecodeResult<QJsonValue> JsonDecoder::decode(const QByteArray &bytes) const {
    const QByteArray text = bytes.trimmed();
    const bool container = text.startsWith('{') || text.startsWith('[');
    // QJsonDocument parses objects and arrays only; a bare literal is read as the single
    // element of an array around it.
    const QByteArray source = container ? text : QByteArray('[' + text + ']');
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(source, &parseError);
    if (document.isNull()) {
        return DecodingError::dataCorrupted(
            QString(), QStringLiteral("The data is not valid JSON: %1 at offset %2.")
                           .arg(parseError.errorString())
                           .arg(parseError.offset));
    }
    if (container) {
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    const QJsonArray array = document.array();
    // Wrapping also makes other texts parse: empty input becomes [] and 1,2 becomes [1,2], so the
    // count has to be checked.
    if (array.size() != 1) {
        return DecodingError::dataCorrupted(QString(),
                                            QStringLiteral("The data holds no single JSON value."));
    }
    return array.first();
}

std::optional<QDateTime> JsonDecoder::date(const QJsonValue &value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double seconds = value.toDouble();
    // Must come before llround: at the limit the product is 1e18, still below the 64-bit maximum
    // of about 9.2e18.
    if (!std::isfinite(seconds) || std::fabs(seconds) > largestDateSeconds) {
        return std::nullopt;
    }
    // Rounds to whole milliseconds: 1.5 seconds gives 978307200000 + 1500 = 978307201500.
    return QDateTime::fromMSecsSinceEpoch(referenceDateMSecs + std::llround(seconds * 1000.0),
                                          QTimeZone::utc());
}

const JsonDecoder &sharedJSONDecoder() {
    static const JsonDecoder decoder;
    return decoder;
}
