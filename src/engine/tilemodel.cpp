#include "engine/tilemodel.h"

#include "engine/capturegroups.h"
#include "engine/numerictext.h"
#include "platform/mainqueue.h"
#include "storage/jsonfields.h"
#include "storage/localizable.h"

#include <QDebug>

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const QString keyTileType = QStringLiteral("tileType");
const QString keyTileSize = QStringLiteral("tileSize");
const QString keyRegex = QStringLiteral("regex");
const QString keyAutoCapture = QStringLiteral("autoCapture");
const QString keyAutoCaptureString = QStringLiteral("autoCaptureString");
const QString keyBackgroundColor = QStringLiteral("backgroundColor");
const QString keyHistoryLength = QStringLiteral("historyLength");

#ifdef __SSE2__
int candidateMask(const unsigned char *at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8(0x0A));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(3)), offset);
    const __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xC2))),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xE2))));
    return _mm_movemask_epi8(_mm_or_si128(control, lead));
}
#endif

// The position of the next byte at or after `i` that may start a line terminator, or `size`.
// Every tile scans every text, so the common case (a text without any) must be cheap.
std::size_t nextCandidate(const unsigned char *bytes, std::size_t i, std::size_t size) {
#ifdef __SSE2__
    if (size >= 16) {
        while (i + 16 <= size) {
            if (const int mask = candidateMask(bytes + i)) {
                return i + std::size_t(__builtin_ctz(unsigned(mask)));
            }
            i += 16;
        }
        if (i < size) {
            // The last 16 bytes, overlapping what was scanned, instead of a byte loop.
            const std::size_t last = size - 16;
            const int mask = candidateMask(bytes + last) & ~((1 << (i - last)) - 1);
            return mask ? last + std::size_t(__builtin_ctz(unsigned(mask))) : size;
        }
        return size;
    }
    if (i < size) {
        // Most log lines are short: scan one padded copy instead of reading past the end.
        alignas(16) unsigned char padded[16] = {};
        std::memcpy(padded, bytes, size);
        const int mask = candidateMask(padded) & ~((1 << i) - 1) & ((1 << size) - 1);
        return mask ? std::size_t(__builtin_ctz(unsigned(mask))) : size;
    }
    return size;
#else
    static constexpr std::array<bool, 256> terminatorLeads = [] {
        std::array<bool, 256> leads{};
        for (int c = 0x0A; c <= 0x0D; ++c) {
            leads[std::size_t(c)] = true;
        }
        leads[0xC2] = true;
        leads[0xE2] = true;
        return leads;
    }();
    while (i < size && !terminatorLeads[bytes[i]]) {
        ++i;
    }
    return i;
#endif
}

// Calls `line` for each non-empty piece of `text` between line terminators: U+000A to U+000D,
// U+0085, U+2028 and U+2029, as UTF-8.
template <typename Line>
void forEachLine(std::string_view text, Line &&line) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t start = 0;
    std::size_t i = 0;
    while ((i = nextCandidate(bytes, i, size)) < size) {
        const unsigned char c = bytes[i];
        std::size_t terminator = 0;
        if (c >= 0x0A && c <= 0x0D) {
            terminator = 1;
        } else if (c == 0xC2 && i + 1 < size && bytes[i + 1] == 0x85) {
            terminator = 2;
        } else if (c == 0xE2 && i + 2 < size && bytes[i + 1] == 0x80 &&
                   (bytes[i + 2] == 0xA8 || bytes[i + 2] == 0xA9)) {
            terminator = 3;
        }
        if (terminator == 0) {
            ++i;
            continue;
        }
        if (i > start) {
            line(text.substr(start, i - start));
        }
        i += terminator;
        start = i;
    }
    if (start < size) {
        line(text.substr(start));
    }
}

// An optional sign and decimal digits, nothing else, within the signed 64-bit range.
std::optional<qint64> decimalInteger(const QString &text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        if (__builtin_mul_overflow(result, 10, &result) ||
            __builtin_add_overflow(result, negative ? -digit : digit, &result)) {
            return std::nullopt;
        }
    }
    return result;
}

bool isTrimmedSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedSpaces(const QString &text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmedSpace(text.at(start))) {
        ++start;
    }
    while (end > start && isTrimmedSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

TileModel::TileModel(QObject *parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_headline(Localizable::string(QStringLiteral("WaitingInput"))) {}

TileModel::~TileModel() = default;

TileModelPtr TileModel::create() {
    return std::make_shared<TileModel>();
}

bool TileModel::process(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    return process(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

bool TileModel::process(std::string_view utf8) {
    if (m_tileType == TileType::activity) {
        countActivity();
        return false;
    }
    if (!m_compiledRegex || m_compiledRegex->captureCount() == 0) {
        return false;
    }
    const Regex &regex = *m_compiledRegex;
    bool matched = false;
    forEachLine(utf8, [&](std::string_view line) {
        Regex::Search search = regex.search(line);
        if (search.stopped) {
            noteStoppedLine(regex.pattern());
            return;
        }
        const auto &match = search.match;
        if (!match) {
            return;
        }
        matched = true;
        // Group 1 may sit in an optional part of the pattern and take no part in the match:
        // the line still belongs to this tile, but there is no value to show.
        std::optional<QString> captured = match->text(1);
        if (!captured) {
            return;
        }
        MainQueue::post(this, [this, value = std::move(*captured)] { setValue(value); });
    });
    return matched;
}

void TileModel::noteStoppedLine(const QString &pattern) {
    ++m_stoppedLines;
    if (m_reportedStoppedPattern == pattern) {
        return;
    }
    m_reportedStoppedPattern = pattern;
    qWarning().noquote() << QStringLiteral(
                                "quorbel: the pattern \"%1\" of a tile was stopped on a line: "
                                "matching it takes too long; such lines are skipped")
                                .arg(pattern);
}

void TileModel::countActivity() {
    qint64 count = decimalInteger(m_value).value_or(0);
    if (count == std::numeric_limits<qint64>::max()) {
        count = 0;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count + 1).ptr;
    setValue(QString::fromLatin1(digits, end - digits));
}

void TileModel::setValue(const QString &value) {
    if (!m_isInitialized) {
        inferType(value);
        m_isInitialized = true;
    }
    m_value = value;
    emit valueChanged(m_value);
    valueDidChange();
}

void TileModel::inferType(const QString &value) {
    const QString trimmed = trimmedSpaces(value);
    if (trimmed.endsWith(u'%') && isNumericText(QStringView(trimmed).chopped(1))) {
        setTileType(TileType::progressCircular);
        return;
    }
    if (trimmed == u"true" || trimmed == u"false" || trimmed == u"YES" || trimmed == u"NO") {
        setTileType(TileType::toggle);
        return;
    }
    if (m_autoCaptureString && m_autoCaptureString->startsWith(u"signpostEvent")) {
        setTileType(TileType::intervalTimer);
        const QStringList pieces = m_autoCaptureString->split(u':');
        if (pieces.size() >= 3) {
            setAutoCaptureHeadline(pieces.at(1));
        }
    }
}

void TileModel::valueDidChange() {
    setUpdatesCount(m_updatesCount + 1);
    if (m_tileType != TileType::intervalTimer) {
        // An interval timer's caption belongs to its view.
        static const QString updates = Localizable::string(QStringLiteral("updates"));
        // Built with one allocation: this runs for every captured value.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, m_updatesCount).ptr;
        const QLatin1StringView count(digits, end - digits);
        QString headline;
        headline.reserve(count.size() + 1 + updates.size());
        headline.append(count).append(u' ').append(updates);
        setHeadline(headline);
    }
}

void TileModel::changed() {
    if (m_shouldUpdate && m_didUpdate) {
        m_didUpdate(this);
    }
}

void TileModel::setTileType(TileType type) {
    m_tileType = type;
    emit tileTypeChanged(m_tileType);
    changed();
}

void TileModel::setTileSize(TileSize size) {
    m_tileSize = size;
    emit tileSizeChanged(m_tileSize);
    setContainerShouldChange(!m_containerShouldChange);
    changed();
}

void TileModel::setUpdatesCount(qint64 count) {
    m_updatesCount = count;
    emit updatesCountChanged(m_updatesCount);
}

void TileModel::setHeadline(const QString &headline) {
    m_headline = headline;
    emit headlineChanged(m_headline);
}

void TileModel::setRegex(const QString &regex) {
    m_regex = regex;
    emit regexChanged(m_regex);
    compileRegex();
}

void TileModel::compileRegex() {
    Regex compiled = Regex::compile(m_regex, Regex::CaseSensitivity::Insensitive);
    if (compiled.isValid()) {
        m_compiledRegex = std::move(compiled);
        m_regexInvalid = false;
    } else {
        // Keep matching with the last pattern that compiled while the user is mid-edit.
        m_regexInvalid = true;
    }
    emit regexInvalidChanged(m_regexInvalid);
    changed();
}

void TileModel::setContainerShouldChange(bool value) {
    m_containerShouldChange = value;
    emit containerShouldChangeChanged(m_containerShouldChange);
}

void TileModel::setAutoCapture(const std::optional<AutoCaptureGroup> &group) {
    m_autoCapture = group;
    emit autoCaptureChanged(m_autoCapture);
    changed();
}

void TileModel::setAutoCaptureMatch(const std::optional<CaptureMatch> &match) {
    m_autoCaptureMatch = match;
}

void TileModel::setAutoCaptureString(const std::optional<QString> &text) {
    m_autoCaptureString = text;
    changed();
}

void TileModel::setAutoCaptureHeadline(const std::optional<QString> &headline) {
    m_autoCaptureHeadline = headline;
    emit autoCaptureHeadlineChanged(m_autoCaptureHeadline);
}

void TileModel::setBackgroundColor(const std::optional<TileColor> &color) {
    m_backgroundColor = color;
    emit backgroundColorChanged(m_backgroundColor);
    changed();
}

void TileModel::setShowsMatchField(bool shows) {
    m_showsMatchField = shows;
    emit showsMatchFieldChanged(m_showsMatchField);
}

void TileModel::setHistoryLength(qint64 length) {
    m_historyLength = length;
    emit historyLengthChanged(m_historyLength);
    changed();
}

void TileModel::notifyReset() {
    emit didReset();
}

void TileModel::setExternallySetKind(HeadlineKind kind) {
    m_externallySetKind = kind;
    emit externallySetKindChanged(m_externallySetKind);
}

void TileModel::copySettings(const TileModel &other) {
    m_didUpdate = other.m_didUpdate;
    setRegex(other.m_regex);
    setAutoCapture(other.m_autoCapture);
    m_autoCaptureMatch = other.m_autoCaptureMatch;
    setAutoCaptureString(other.m_autoCaptureString);
    setHistoryLength(other.m_historyLength);
    if (other.m_tileType == TileType::activity) {
        setTileType(TileType::text);
        setAutoCapture(std::nullopt);
    }
}

QJsonObject TileModel::encode() const {
    const auto orNull = [](const std::optional<QString> &text) {
        return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
    };
    return {
        {keyTileType, TileTypes::rawValue(m_tileType)},
        {keyTileSize, TileSizes::rawValue(m_tileSize)},
        {keyRegex, m_regex},
        {keyAutoCapture,
         m_autoCapture ? QJsonValue(m_autoCapture->encode()) : QJsonValue(QJsonValue::Null)},
        {keyAutoCaptureString, orNull(m_autoCaptureString)},
        {keyBackgroundColor,
         orNull(m_backgroundColor ? std::optional(TileColors::rawValue(*m_backgroundColor))
                                  : std::nullopt)},
        {keyHistoryLength, QJsonValue(m_historyLength)},
    };
}

DecodeResult<TileModelPtr> TileModel::decode(const QJsonValue &json) {
    const auto decodedObject = JsonFields::object(json);
    if (!decodedObject) {
        return decodedObject.error();
    }
    const QJsonObject &object = *decodedObject;
    auto tile = create();
    tile->m_shouldUpdate = false;

    const auto type = JsonFields::requiredEnum<TileType>(object, keyTileType, "TileType",
                                                         &TileTypes::fromRawValue);
    if (!type) {
        return type.error();
    }
    tile->setTileType(*type);

    const auto size = JsonFields::requiredEnum<TileSize>(object, keyTileSize, "TileSize",
                                                         &TileSizes::fromRawValue);
    if (!size) {
        return size.error();
    }
    tile->setTileSize(*size);

    auto regex = JsonFields::requiredString(object, keyRegex);
    if (!regex) {
        return regex.error();
    }
    tile->setRegex(regex.value());

    const QJsonValue groupJson = object.value(keyAutoCapture);
    if (!groupJson.isUndefined() && !groupJson.isNull()) {
        auto group = AutoCaptureGroup::decode(groupJson);
        if (!group) {
            return group.error().nestedIn(keyAutoCapture);
        }
        tile->setAutoCapture(std::move(group).value());
    }
    auto text = JsonFields::optionalString(object, keyAutoCaptureString);
    if (!text) {
        return text.error();
    }
    tile->setAutoCaptureString(text.value());

    if (tile->m_autoCapture && tile->m_autoCaptureString) {
        const AutoCaptureGroup &group = *tile->m_autoCapture;
        const Regex groupRegex = CaptureGroups::compile(group);
        if (!groupRegex.isValid()) {
            return DecodingError{
                DecodingError::Kind::invalidRegex, {keyAutoCapture}, groupRegex.errorString()};
        }
        const QByteArray subject = tile->m_autoCaptureString->toUtf8();
        const auto match =
            groupRegex.match(std::string_view(subject.constData(), std::size_t(subject.size())));
        if (!match) {
            return DecodingError::dataCorrupted(
                keyAutoCapture,
                QStringLiteral("Could not re-create the auto capture group first match"));
        }
        CaptureMatch owned = CaptureMatch::from(*match);
        const auto heading = CaptureGroups::headingPattern(group, owned.view());
        tile->m_autoCaptureMatch = std::move(owned);
        tile->setAutoCaptureHeadline(heading ? std::optional(heading->second) : std::nullopt);
    }

    const auto color = JsonFields::optionalEnum<TileColor>(object, keyBackgroundColor, "TileColor",
                                                           &TileColors::fromRawValue);
    if (!color) {
        return color.error();
    }
    if (*color) {
        tile->setBackgroundColor(**color);
    }

    auto history = JsonFields::optionalInteger(object, keyHistoryLength);
    if (!history) {
        return history.error();
    }
    tile->setHistoryLength(history.value().value_or(0));

    tile->m_shouldUpdate = true;
    return tile;
}
