#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// Reads the program's own "vexmoor" URLs. Stateless; any thread.
class UrlRouter final {
public:
    struct Route {
        enum class Kind {
            ignored,    ///< not ours, undecodable or an unknown shape: nothing happens
            tileWindow, ///< "vexmoor://new/" + name: the tile window of `value`
            window,     ///< "vexmoor://" + id: the window kind `value`
        };
        Kind kind = Kind::ignored;
        QString value;

        friend bool operator==(const Route &, const Route &) = default;
    };

    UrlRouter() = delete;

    static inline const QString scheme = QStringLiteral("vexmoor");

    /// The route of a URL text. The host is compared exactly ("New" is not "new"); the path is
    /// percent-decoded strictly (a "%" not followed by two hex digits, or bytes that are not
    /// UTF-8, make the URL ignored); query and fragment are dropped.
    static Route route(const QString &urlText);
    /// Whether the text starts with our scheme and "://".
    static bool isOwnUrl(const QString &text);
    /// "vexmoor://new/" followed by every UTF-8 byte of `name` as "%" and two upper-case digits.
    static QString tileWindowUrl(const QString &name);
    /// "vexmoor://" followed by the window id.
    static QString windowUrl(const QString &id);
    /// Strict percent-decoding into UTF-8 text, or none.
    static std::optional<QString> percentDecode(const QString &encoded);
};
