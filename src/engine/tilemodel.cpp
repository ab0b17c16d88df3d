/*
 * Holds one tile's settings, value, update count and caption, takes values out of texts and
 * announces what changed. An activity tile counts texts and publishes the sum at intervals; other
 * kinds match line by line, queue the captured bytes and write them as a batch. Both paths, and
 * setValue(), end in storeValue() and then valueDidChange(), which look for a listener before they
 * emit. Setters of saved settings also call changed(), which runs the owner's callback unless
 * decode() is still filling the tile. The value, the count and the caption are not part of the
 * saved JSON.
 */
#include "engine/tilemodel.h"

#include "engine/capturegroups.h"
#include "engine/linescanner.h"
#include "engine/numerictext.h"
#include "engine/tilematcher.h"
#include "platform/diagnostics.h"
#include "platform/mainqueue.h"
#include "storage/jsonfields.h"
#include "storage/localizable.h"

#include <QMetaMethod>
#include <QTimer>

#include <charconv>
#include <limits>

namespace {

// encode() and decode() share these names. The first three are required on reading, so renaming
// one makes tiles saved earlier fail to decode.
const QString keyTileType = QStringLiteral("tileType");
const QString keyTileSize = QStringLiteral("tileSize");
const QString keyRegex = QStringLiteral("regex");
const QString keyAutoCapture = QStringLiteral("autoCapture");
const QString keyAutoCaptureString = QStringLiteral("autoCaptureString");
const QString keyBackgroundColor = QStringLiteral("backgroundColor");
const QString keyHistoryLength = QStringLiteral("historyLength");

// An optional sign and decimal digits, nothing else, within the signed 64-bit range.
std::optional<qint64> decimalInteger(const QString &text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Empty text and a lone sign are not numbers.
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
        // Digits of a negative number are subtracted, so the smallest 64-bit value parses although
        // its magnitude has no positive counterpart: "-12" goes 0, -1, -12. Overflow gives no
        // number instead of a wrapped one.
        if (__builtin_mul_overflow(result, 10, &result) ||
            __builtin_add_overflow(result, negative ? -digit : digit, &result)) {
            return std::nullopt;
        }
    }
    return result;
}

// Line breaks are control characters, not space separators, so they are not trimmed; a no-break
// space is.
bool isTrimmedSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedSpaces(const QString &text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmedSpace(text.at(start))) {
        ++start;
    }
    // For text of nothing but spaces the first loop has already moved start to end, so this one
    // does not run and the result is empty.
    while (end > start && isTrimmedSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

// The caption of a tile with no value yet, and of one whose pattern was stopped meanwhile.
const QString &waitingText() {
    static const QString text = Localizable::string(QStringLiteral("WaitingInput"));
    return text;
}

// Also used for comparison: noteStoppedLine() and compileRegex() swap this caption and the waiting
// one only while the tile still shows exactly that text, so a caption with a count is left alone.
const QString &stoppedText() {
    static const QString text = Localizable::string(QStringLiteral("PatternStopped"));
    return text;
}

} // namespace

// The id is new for each object and encode() does not write it, so a tile read back from JSON has
// another one.
TileModel::TileModel(QObject *parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_headline(waitingText()) {}

TileModel::~TileModel() = default;

// The shared pointers own the tile, so it gets no QObject parent, which would delete it a second
// time.
TileModelPtr TileModel::create() {
    return std::make_shared<TileModel>();
}

bool TileModel::process(const QString &text) {
    // Must live until the inner call returns, which works on a view of these bytes.
    const QByteArray utf8 = text.toUtf8();
    return process(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// Returns whether a line matched. A counted text is not a match, so an activity tile answers
// false.
bool TileModel::process(std::string_view utf8) {
    if (m_tileType == TileType::activity) {
        countActivity(1);
        return false;
    }
    if (!matchesLines()) {
        return false;
    }
    const Regex &regex = *m_compiledRegex;
    bool matched = false;
    LineScanner::forEachLine(utf8, [&](std::string_view line, bool) {
        // The window's matcher's own rule, so a tile on its own takes what it would there.
        const Regex::Found found = TileMatcher::matchLine(*this, regex, line);
        // Stays true once a line matched. A match whose group 1 is unset counts here too but
        // queues no value.
        matched = found.matched || matched;
        // queueValue() answers true for the first value of a batch only, so three matching lines
        // post one write, which takes all three values.
        if (found.groupSet && queueValue(found.group)) {
            MainQueue::post(this, [this] { writeQueuedValues(); });
        }
    });
    return matched;
}

// The queued values lie back to back in m_queuedBytes, with the end of each in m_queuedEnds: "ab"
// and "cde" are "abcde" with ends 2 and 5.
void TileModel::writeQueuedValues() {
    // The batch may have been written by another caller before a posted write gets its turn.
    if (m_queuedEnds.empty()) {
        return;
    }
    // Taken out first: a value write may feed another text, whose values queue anew.
    std::string bytes;
    std::vector<std::size_t> ends;
    bytes.swap(m_queuedBytes);
    ends.swap(m_queuedEnds);
    // A write from outside replaces what an activity tile counted meanwhile, as setValue().
    m_activityPending = 0;
    // The last value is always stored, as it becomes the tile's value, and the first one while the
    // kind is still to be inferred. Those between are decoded only for a listener: of three values
    // on an initialized tile nobody listens to, only the third becomes a QString.
    std::size_t start = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::size_t end = ends[i];
        // Asked anew before each value: the first write may change the kind, and with it the
        // view that listens.
        if (!m_isInitialized || i + 1 == ends.size() || listened(valueSignal)) {
            storeValue(QString::fromUtf8(bytes.data() + start, qsizetype(end - start)));
        }
        start = end;
    }
    // Skipped values count as updates too.
    valueDidChange(qint64(ends.size()));
    // The room of an ordinary batch is kept for the next one; a flood's is given back.
    constexpr std::size_t kept = 64 * 1024;
    // If a write above led to new queued values, the members already hold them and must not be
    // swapped away. Otherwise the emptied buffers go back with their capacity.
    if (m_queuedEnds.empty() && bytes.capacity() <= kept &&
        ends.capacity() <= kept / sizeof(std::size_t)) {
        bytes.clear();
        ends.clear();
        m_queuedBytes.swap(bytes);
        m_queuedEnds.swap(ends);
    }
}

// Called for each stopped line, but the flag is raised and announced once; compileRegex() lowers
// it when a new pattern compiles.
void TileModel::noteStoppedLine(const QString &pattern) {
    ++m_stoppedLines;
    if (!m_patternStopped) {
        m_patternStopped = true;
        emit patternStoppedChanged(true);
        if (headline() == waitingText()) {
            setHeadline(stoppedText());
        }
    }
    // One report per pattern, however many lines it is stopped on. The remembered text outlives a
    // pattern change: after A, B and A again, A is reported a second time only if B was stopped in
    // between.
    if (m_reportedStoppedPattern == pattern) {
        return;
    }
    m_reportedStoppedPattern = pattern;
    Diagnostics::print(QStringLiteral("the pattern \"%1\" of a tile was stopped on a line: "
                                      "matching it takes too long; such lines are skipped")
                           .arg(pattern));
}

// A pattern without a capture group has no value to give, so its lines are not even tried. The
// compiled pattern is unset until a first one compiles.
bool TileModel::matchesLines() const {
    return m_tileType != TileType::activity && m_compiledRegex &&
           m_compiledRegex->captureCount() > 0;
}

// While the limiter runs, texts are only added up; its timeout publishes the sum.
void TileModel::countActivity(qint64 texts) {
    m_activityPending += texts;
    if (m_activityLimiter && m_activityLimiter->isActive()) {
        return;
    }
    publishActivity();
}

void TileModel::publishActivity() {
    // A timeout with nothing pending ends here without restarting the timer, so the next text is
    // published at once.
    if (m_activityPending <= 0) {
        return;
    }
    // Zeroed before the write, whose signals may lead to more texts; those are counted towards the
    // next publication.
    const qint64 texts = std::exchange(m_activityPending, 0);
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // Counting goes on from the current value: after setValue("10") the next text gives 11. A
    // value that is not an integer counts as 0.
    qint64 count = decimalInteger(m_value).value_or(0);
    if (count == largest) {
        count = 0;
    }
    // One step per text; after the largest count the next one starts over at 1.
    if (count >= 0 && texts > largest - count) {
        // With the count 2 below the largest and 5 texts, two steps reach the largest and the
        // other three give 3. The condition subtracts because adding could overflow, and asks for
        // a count of at least 0 first because subtracting a negative one could overflow as well.
        count = texts - (largest - count);
    } else {
        count += texts;
    }
    // A signed 64-bit number takes at most 20 characters. to_chars() writes no terminator, so the
    // length is passed on.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    // One write stands for all the texts, so the update count rises by their number.
    writeValue(QString::fromLatin1(digits, end - digits), texts);
    // The count goes out at once, then at most once per interval however fast texts come:
    // a busy window would otherwise redraw, and rebuild its captions, for every line.
    if (!m_activityLimiter) {
        m_activityLimiter = new QTimer(this);
        m_activityLimiter->setSingleShot(true);
        m_activityLimiter->setInterval(kActivityPublishMs);
        connect(m_activityLimiter, &QTimer::timeout, this, &TileModel::publishActivity);
    }
    m_activityLimiter->start();
}

void TileModel::setValue(const QString &value) {
    // A write from outside (a reset, a captured value) replaces what was counted meanwhile.
    m_activityPending = 0;
    writeValue(value, 1);
}

// The value is in place before the count and the caption are announced, so whoever listens to
// those reads the new value.
void TileModel::writeValue(const QString &value, qint64 updates) {
    storeValue(value);
    valueDidChange(updates);
}

void TileModel::storeValue(QString value) {
    // The kind is inferred once, from the first value, and before listened() is asked: a view that
    // connects because of the new kind still hears this value.
    if (!m_isInitialized) {
        inferType(value);
        m_isInitialized = true;
    }
    m_value = std::move(value);
    if (listened(valueSignal)) {
        emit valueChanged(m_value);
    }
}

// The first rule that fits decides, and if none does the kind stays as it is. " 45% " becomes a
// circular progress; the words are compared exactly, so "True" is not a toggle.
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
        // "signpostEvent:load:1" gives the headline "load"; with fewer than three pieces the
        // headline is left alone.
        if (pieces.size() >= 3) {
            setAutoCaptureHeadline(pieces.at(1));
        }
    }
}

void TileModel::valueDidChange(qint64 counted) {
    m_updatesCount += counted;
    if (listened(updatesCountSignal)) {
        emit updatesCountChanged(m_updatesCount);
    }
    // Read after storeValue(), so a first value that makes the tile an interval timer already
    // leaves the caption alone.
    if (m_tileType != TileType::intervalTimer) {
        // An interval timer's caption belongs to its view. The text of the count is made when
        // the caption is read, not for every write.
        m_captionCount = m_updatesCount;
        announceHeadline();
    }
}

// A count of 0 or more in m_captionCount means the caption is still to be built from it, -1 that
// m_headline is current. A thousand writes between two reads thus build one text.
const QString &TileModel::headline() const {
    if (m_captionCount >= 0) {
        static const QString updates = Localizable::string(QStringLiteral("updates"));
        // Built with one allocation.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, m_captionCount).ptr;
        const QLatin1StringView count(digits, end - digits);
        QString caption;
        caption.reserve(count.size() + 1 + updates.size());
        caption.append(count).append(u' ').append(updates);
        m_headline = std::move(caption);
        m_captionCount = -1;
    }
    return m_headline;
}

void TileModel::announceHeadline() {
    // Rises with every caption change, whether or not anyone listens.
    ++m_headlineSerial;
    if (listened(headlineSignal)) {
        emit headlineChanged();
    }
}

namespace {

// The announcements of a batch of values, in the order of TileModel::Announced.
const std::array<QMetaMethod, 3> &announcements() {
    static const std::array<QMetaMethod, 3> methods = {
        QMetaMethod::fromSignal(&TileModel::valueChanged),
        QMetaMethod::fromSignal(&TileModel::updatesCountChanged),
        QMetaMethod::fromSignal(&TileModel::headlineChanged)};
    return methods;
}

} // namespace

void TileModel::connectNotify(const QMetaMethod &signal) {
    for (std::size_t i = 0; i < m_listened.size(); ++i) {
        if (signal == announcements()[i]) {
            // A new connection proves there is a listener, so isSignalConnected() need not be
            // asked.
            m_listened[i] = Listened::yes;
        }
    }
    QObject::connectNotify(signal);
}

void TileModel::disconnectNotify(const QMetaMethod &signal) {
    // An invalid method stands for all signals at once. Only noted: this may run under the
    // lock that isSignalConnected() takes, so the tile asks at its next announcement.
    for (std::size_t i = 0; i < m_listened.size(); ++i) {
        if (!signal.isValid() || signal == announcements()[i]) {
            // Not "no", since another receiver may still be connected.
            m_listened[i] = Listened::unknown;
        }
    }
    QObject::disconnectNotify(signal);
}

// The answer is kept until a disconnection makes it unknown again, which spares most writes the
// search through the connections.
bool TileModel::listened(Announced signal) {
    Listened &known = m_listened[signal];
    if (known == Listened::unknown) {
        known = isSignalConnected(announcements()[signal]) ? Listened::yes : Listened::no;
    }
    return known == Listened::yes;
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
    // The flip itself is the message; whether the flag is true or false means nothing here.
    setContainerShouldChange(!m_containerShouldChange);
    changed();
}

void TileModel::setUpdatesCount(qint64 count) {
    // Without this, texts counted before a reset would be added after it at the next timeout.
    m_activityPending = 0;
    m_updatesCount = count;
    emit updatesCountChanged(m_updatesCount);
}

void TileModel::setHeadline(const QString &headline) {
    m_headline = headline;
    // Drops a count caption not yet built, which the next headline() would otherwise put over this
    // text.
    m_captionCount = -1;
    announceHeadline();
}

void TileModel::setRegex(const QString &regex) {
    // Keeps the text as typed even if it does not compile, and encode() writes it. During
    // regexChanged the previous compiled pattern is still in place.
    m_regex = regex;
    emit regexChanged(m_regex);
    compileRegex();
}

void TileModel::compileRegex() {
    Regex compiled = Regex::compile(m_regex, Regex::CaseSensitivity::Insensitive);
    if (compiled.isValid()) {
        m_compiledRegex = std::move(compiled);
        m_regexInvalid = false;
        if (m_patternStopped) {
            // A new pattern starts with a clean slate, and waits again if nothing came.
            m_patternStopped = false;
            emit patternStoppedChanged(false);
            if (headline() == stoppedText()) {
                setHeadline(waitingText());
            }
        }
    } else {
        // Keep matching with the last pattern that compiled while the user is mid-edit.
        m_regexInvalid = true;
    }
    // Sent after every compile, even when the validity is the same; by now the compiled pattern is
    // settled.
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

// Neither announced nor reported through changed(): the match is not saved, and decode() makes it
// again from the group and the string.
void TileModel::setAutoCaptureMatch(const std::optional<CaptureMatch> &match) {
    m_autoCaptureMatch = match;
}

void TileModel::setAutoCaptureString(const std::optional<QString> &text) {
    m_autoCaptureString = text;
    changed();
}

// Derived, not saved, so changed() is not called.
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

// Kind, size, colour, value and count are not copied. The callback comes first, so the setters
// that follow already report to it.
void TileModel::copySettings(const TileModel &other) {
    m_didUpdate = other.m_didUpdate;
    setRegex(other.m_regex);
    setAutoCapture(other.m_autoCapture);
    m_autoCaptureMatch = other.m_autoCaptureMatch;
    setAutoCaptureString(other.m_autoCaptureString);
    setHistoryLength(other.m_historyLength);
    // A copy of an activity tile becomes a text tile without a capture group; for other kinds this
    // tile keeps its own.
    if (other.m_tileType == TileType::activity) {
        setTileType(TileType::text);
        setAutoCapture(std::nullopt);
    }
}

// Settings that are not set are written as null, not left out.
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
    // The setters below call changed(), which must not reach a callback with a half-filled tile.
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
    // A pattern that does not compile is no decoding error: the tile is marked invalid and matches
    // no line until it gets a valid one.
    tile->setRegex(regex.value());

    const QJsonValue groupJson = object.value(keyAutoCapture);
    // A missing key and null both mean no group.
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

    // The match is not in the JSON, so it is found again by running the group's pattern over the
    // saved string. Here, unlike for the tile's own pattern, a failure rejects the tile.
    if (tile->m_autoCapture && tile->m_autoCaptureString) {
        const AutoCaptureGroup &group = *tile->m_autoCapture;
        const Regex groupRegex = CaptureGroups::compile(group);
        if (!groupRegex.isValid()) {
            return DecodingError{
                DecodingError::Kind::invalidRegex, {keyAutoCapture}, groupRegex.errorString()};
        }
        // The match is searched in these bytes, so they must last until it has been turned into
        // the CaptureMatch that the tile keeps.
        const QByteArray subject = tile->m_autoCaptureString->toUtf8();
        const auto match =
            groupRegex.match(std::string_view(subject.constData(), std::size_t(subject.size())));
        if (!match) {
            return DecodingError::dataCorrupted(
                keyAutoCapture,
                QStringLiteral("Could not re-create the auto capture group first match"));
        }
        CaptureMatch owned = CaptureMatch::from(*match);
        // Has to come before the move below, since it reads the match through owned.
        const auto heading = CaptureGroups::headingPattern(group, owned.view());
        tile->m_autoCaptureMatch = std::move(owned);
        tile->setAutoCaptureHeadline(heading ? std::optional(heading->second) : std::nullopt);
    }

    const auto color = JsonFields::optionalEnum<TileColor>(object, keyBackgroundColor, "TileColor",
                                                           &TileColors::fromRawValue);
    if (!color) {
        return color.error();
    }
    // The check above asks whether reading succeeded, this one whether there was a colour at all.
    if (*color) {
        tile->setBackgroundColor(**color);
    }

    auto history = JsonFields::optionalInteger(object, keyHistoryLength);
    if (!history) {
        return history.error();
    }
    // Without a saved length the history length is 0.
    tile->setHistoryLength(history.value().value_or(0));

    tile->m_shouldUpdate = true;
    return tile;
}
