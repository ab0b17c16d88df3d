/*
 * Parses each line as a JSON record with simdjson's on-demand parser and turns it into the text to
 * deliver. text() wraps appendText(), which calls decode(), filters on the subsystem and passes
 * signpost records through signpostText(). The parser and the padding buffer are reused from line
 * to line, so the string views in a decoded message hold only until the next decode on the same
 * instance; appendText() copies the bytes out before it returns.
 */
#include "engine/logrecorddecoder.h"

#include "engine/linesplitter.h"

#include <QDateTime>

#include <cstring>
#include <simdjson.h>
#include <vector>

namespace {

// The platform's reference date, 2001-01-01 00:00:00 UTC, in Unix seconds.
constexpr qint64 kReferenceDate = 978307200;

// The length is passed on because a view into a record is not NUL-terminated.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

struct LogRecordDecoder::Impl {
    LogInputConfiguration configuration;
    // The configured subsystem in UTF-8, converted once so that the comparison for each line needs
    // no conversion.
    std::string subsystem;
    simdjson::ondemand::parser parser;
    // Grows to the longest line copied so far plus padding and never shrinks, so most copies need
    // no allocation.
    std::vector<char> buffer;
};

LogRecordDecoder::LogRecordDecoder(LogInputConfiguration configuration)
    : d(std::make_unique<Impl>()) {
    // This must come before the move below, which may leave the configuration's subsystem empty.
    if (configuration.subsystem) {
        d->subsystem = configuration.subsystem->toStdString();
    }
    d->configuration = std::move(configuration);
}

// Defined here because the unique_ptr can delete Impl only where that type is complete.
LogRecordDecoder::~LogRecordDecoder() = default;

std::optional<LogMessage> LogRecordDecoder::decode(std::string_view line,
                                                   std::optional<SignpostMessage> *signpost,
                                                   Padding padding) {
    // Cleared before anything can fail, so a caller that reuses the optional never sees the
    // previous line's signpost.
    if (signpost != nullptr) {
        signpost->reset();
    }
    // simdjson reads a little past the end of its input: a line without readable bytes after
    // it is parsed from a padded copy.
    static_assert(LineSplitter::kPadding >= simdjson::SIMDJSON_PADDING);
    simdjson::padded_string_view input(line.data(), line.size(),
                                       line.size() + LineSplitter::kPadding);
    if (padding == Padding::None) {
        if (d->buffer.size() < line.size() + simdjson::SIMDJSON_PADDING) {
            d->buffer.resize(line.size() + simdjson::SIMDJSON_PADDING);
        }
        std::memcpy(d->buffer.data(), line.data(), line.size());
        // The parser looks at the padding (a "}" there makes it check the balance of the
        // whole line), so what a longer earlier line left in it must not change the verdict.
        std::memset(d->buffer.data() + line.size(), 0, simdjson::SIMDJSON_PADDING);
        input = simdjson::padded_string_view(d->buffer.data(), line.size(), d->buffer.size());
    }

    simdjson::ondemand::document document;
    simdjson::ondemand::object object;
    // A line whose top-level value is an array or a scalar fails here too.
    if (d->parser.iterate(input).get(document) || document.get_object().get(object)) {
        return std::nullopt;
    }
    LogMessage message;
    SignpostMessage sign;
    enum Key : unsigned {
        EventType = 1,
        EventMessage = 2,
        Subsystem = 4,
        Category = 8,
        Timestamp = 16,
        ProcessId = 32,
        ProcessImagePath = 64,
        SignpostType = 128,
        SignpostName = 256,
    };
    // The sum of the first seven bits, 1 + 2 + 4 + 8 + 16 + 32 + 64; the two signpost bits stay
    // outside, so their absence does not reject a record.
    constexpr unsigned kAllMessageKeys = 127;
    unsigned seen = 0;
    for (auto field : object) {
        std::string_view key;
        // An error met while stepping through the object surfaces here as well, since the field
        // then carries it.
        if (field.unescaped_key().get(key)) {
            return std::nullopt;
        }
        auto value = field.value();
        // Sets the key's bit only when the value is a string. If a key occurs twice, the later
        // value replaces the earlier one.
        const auto take = [&](std::string_view &into, unsigned bit) {
            if (value.get_string().get(into)) {
                return false;
            }
            seen |= bit;
            return true;
        };
        bool ok = true;
        if (key == "eventType") {
            ok = take(message.eventType, EventType);
        } else if (key == "eventMessage") {
            ok = take(message.eventMessage, EventMessage);
        } else if (key == "subsystem") {
            ok = take(message.subsystem, Subsystem);
        } else if (key == "category") {
            ok = take(message.category, Category);
        } else if (key == "timestamp") {
            ok = take(message.timestamp, Timestamp);
            sign.timestamp = message.timestamp;
        } else if (key == "processID") {
            // A negative, fractional or quoted number is not an unsigned integer and rejects the
            // whole line.
            ok = !value.get_uint64().get(message.processID);
            seen |= ok ? unsigned(ProcessId) : 0U;
        } else if (key == "processImagePath") {
            ok = take(message.processImagePath, ProcessImagePath);
        } else if (key == "signpostType") {
            // A signpost key of the wrong type only costs the signpost part, as a record
            // that lacks it.
            if (!take(sign.signpostType, SignpostType)) {
                // The bit may be set from an earlier field with the same key; clearing it lets the
                // last occurrence decide.
                seen &= ~unsigned(SignpostType);
            }
        } else if (key == "signpostName") {
            if (!take(sign.signpostName, SignpostName)) {
                seen &= ~unsigned(SignpostName);
            }
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    // After the object is consumed, the parser must be at the end of the input: a complete record
    // followed by more text is rejected.
    if ((seen & kAllMessageKeys) != kAllMessageKeys ||
        document.current_location().error() != simdjson::OUT_OF_BOUNDS) {
        return std::nullopt;
    }
    if (signpost != nullptr &&
        (seen & (SignpostType | SignpostName)) == (SignpostType | SignpostName)) {
        *signpost = sign;
    }
    return message;
}

std::optional<QString> LogRecordDecoder::text(std::string_view line, Padding padding) {
    std::string utf8;
    if (!appendText(line, utf8, padding)) {
        return std::nullopt;
    }
    return fromUtf8(utf8);
}

bool LogRecordDecoder::appendText(std::string_view line, std::string &text, Padding padding) {
    std::optional<SignpostMessage> signpost;
    const std::optional<LogMessage> message = decode(line, &signpost, padding);
    if (!message) {
        return false;
    }
    // Tested before the configured subsystem, so these records are dropped whatever the
    // configuration asks for.
    if (message->subsystem.starts_with("com.apple")) {
        return false;
    }
    if (d->configuration.subsystem && message->subsystem != d->subsystem) {
        return false;
    }
    // The preferences are read for each such record, not once at construction.
    if (message->subsystem.empty() &&
        d->configuration.currentPreferences().ignoreLogsWithNoSubsystem) {
        return false;
    }
    if (!message->isSignpost()) {
        // The parser checked that the record is UTF-8, so its message goes on as it is.
        text.append(message->eventMessage);
        return true;
    }
    if (!signpost) {
        return false;
    }
    const std::optional<QString> signpostLine = signpostText(*signpost);
    if (!signpostLine) {
        return false;
    }
    // Appending is the last step, after every check that can return false, which keeps the
    // caller's text untouched for a dropped line.
    const QByteArray utf8 = signpostLine->toUtf8();
    text.append(utf8.constData(), std::size_t(utf8.size()));
    return true;
}

std::optional<QString> LogRecordDecoder::signpostText(const SignpostMessage &signpost) {
    // Without a "." find() gives npos and substr() keeps the whole text; with one, the fraction
    // and whatever follows it are cut.
    const std::string_view whole = signpost.timestamp.substr(0, signpost.timestamp.find('.'));
    const QDateTime time =
        QDateTime::fromString(fromUtf8(whole), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid()) {
        return std::nullopt;
    }
    // The seconds are whole, and a whole double's shortest form ends in ".0".
    const qint64 seconds = time.toSecsSinceEpoch() - kReferenceDate;
    return QStringLiteral("signpostEvent:") + fromUtf8(signpost.signpostName) + QLatin1Char(':') +
           fromUtf8(signpost.signpostType) + QLatin1Char('-') + QString::number(seconds) +
           QStringLiteral(".0");
}
