/*
 * Turns link texts into routes and builds the texts that lead back to them. route() checks the
 * scheme, cuts off query and fragment, splits host from path at the first slash, and
 * percent-decodes the path only for a tile window. tileWindowUrl() escapes every byte, so a name
 * holding "/", "?" or "#" comes back whole; windowUrl() adds its id unescaped, so such an id would
 * not.
 */
#include "platform/urlrouter.h"

#include <QStringDecoder>

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

} // namespace

bool UrlRouter::isOwnUrl(const QString &text) {
    const QString prefix = scheme + QStringLiteral("://");
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// Collects raw bytes first and decodes them together, because one character may span several
// escapes: "%C3%A9" becomes the bytes C3 A9 and then "é".
std::optional<QString> UrlRouter::percentDecode(const QString &encoded) {
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QChar c = encoded.at(i);
        if (c != QLatin1Char('%')) {
            bytes += QStringView(&c, 1).toUtf8();
            continue;
        }
        // Both digits must exist: "%4" has size 2 and fails at i = 0, while "%41" has size 3 and
        // passes.
        if (i + 2 >= encoded.size()) {
            return std::nullopt;
        }
        const int high = hexValue(encoded.at(i + 1));
        const int low = hexValue(encoded.at(i + 2));
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += char(high * 16 + low);
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

UrlRouter::Route UrlRouter::route(const QString &urlText) {
    // Parsed by hand: QUrl lower-cases the host and rewrites escapes, and both matter here.
    if (!isOwnUrl(urlText)) {
        return {};
    }
    const QString rest = urlText.mid(scheme.size() + 3);
    qsizetype end = rest.size();
    // The earlier of the two marks wins, whichever it is.
    for (const QChar stop : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < end) {
            end = at;
        }
    }
    const QString beforeQuery = rest.left(end);
    const qsizetype slash = beforeQuery.indexOf(QLatin1Char('/'));
    const QString host = slash < 0 ? beforeQuery : beforeQuery.left(slash);
    const QString path = slash < 0 ? QString() : beforeQuery.mid(slash);

    if (host == QLatin1String("new") && !path.isEmpty()) {
        const std::optional<QString> decoded = percentDecode(path);
        // A NUL cannot travel in a child's argument: the helper would watch the name cut at
        // it while the window carried the whole one.
        if (!decoded || decoded->contains(QChar(u'\0'))) {
            return {};
        }
        return Route{Route::Kind::tileWindow, decoded->mid(1)};
    }
    if (!host.isEmpty() && path.isEmpty()) {
        return Route{Route::Kind::window, host};
    }
    return {};
}

QString UrlRouter::tileWindowUrl(const QString &name) {
    static const char digits[] = "0123456789ABCDEF";
    QString url = scheme + QStringLiteral("://new/");
    const QByteArray bytes = name.toUtf8();
    url.reserve(url.size() + bytes.size() * 3);
    for (const char byte : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would index before the table.
        const auto value = static_cast<unsigned char>(byte);
        url += QLatin1Char('%');
        url += QLatin1Char(digits[value >> 4]);
        url += QLatin1Char(digits[value & 0x0f]);
    }
    return url;
}

QString UrlRouter::windowUrl(const QString &id) {
    return scheme + QStringLiteral("://") + id;
}
