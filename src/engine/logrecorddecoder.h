#pragma once

#include "engine/loginputconfiguration.h"
#include "engine/logmessage.h"
#include "engine/signpostmessage.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// Turns the lines of the system-log stream into delivered texts: decodes each record,
/// drops the platform's own subsystems, other subsystems and (when the preferences say so)
/// records without one, and writes signposts as "signpostEvent:name:type-seconds". One per
/// reader thread; not thread-safe.
class LogRecordDecoder final {
public:
    explicit LogRecordDecoder(LogInputConfiguration configuration);
    ~LogRecordDecoder();
    LogRecordDecoder(const LogRecordDecoder &) = delete;
    LogRecordDecoder &operator=(const LogRecordDecoder &) = delete;

    /// Whether at least LineSplitter::kPadding readable bytes follow a line in memory, so the
    /// parser may read it in place instead of from a padded copy.
    enum class Padding { None, Available };

    /// The text to deliver for one line, or nothing when the line is dropped.
    std::optional<QString> text(std::string_view line, Padding padding = Padding::None);
    /// The same text appended to `text` in UTF-8, as the log source delivers it; false (and
    /// nothing appended) when the line is dropped.
    bool appendText(std::string_view line, std::string &text, Padding padding = Padding::None);

    /// Decodes one line; the signpost part is filled only for a signpost record that carries
    /// it. Nothing when the line is not one object with every LogMessage key.
    std::optional<LogMessage> decode(std::string_view line,
                                     std::optional<SignpostMessage> *signpost = nullptr,
                                     Padding padding = Padding::None);

    /// The signpost text, or nothing when its time does not parse. The time is read up to its
    /// first "." as "yyyy-MM-dd HH:mm:ss" in the local time zone; the seconds count from
    /// 2001-01-01 00:00:00 UTC.
    static std::optional<QString> signpostText(const SignpostMessage &signpost);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
