#pragma once

#include "engine/autocapturegroup.h"
#include "engine/capturematch.h"
#include "engine/headlinekind.h"
#include "engine/regex.h"
#include "engine/tilecolor.h"
#include "engine/tilesize.h"
#include "engine/tiletype.h"
#include "storage/decodingerror.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUuid>

#include <array>

class QTimer;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TileModel;
using TileModelPtr = std::shared_ptr<TileModel>;

/// One tile of a tile window: its pattern, the value the pattern last captured, the update
/// count and caption, its kind and width, and the settings saved with the window. Owned (shared)
/// by its row; lives on the GUI thread, where every property is written and announced.
/// A property's change signal is emitted on every write, also when the value is unchanged.
class TileModel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileModel)
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(TileType tileType READ tileType WRITE setTileType NOTIFY tileTypeChanged)
    Q_PROPERTY(TileSize tileSize READ tileSize WRITE setTileSize NOTIFY tileSizeChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(
        qint64 updatesCount READ updatesCount WRITE setUpdatesCount NOTIFY updatesCountChanged)
    Q_PROPERTY(QString headline READ headline WRITE setHeadline NOTIFY headlineChanged)
    Q_PROPERTY(QString regex READ regex WRITE setRegex NOTIFY regexChanged)
    Q_PROPERTY(bool regexInvalid READ regexInvalid NOTIFY regexInvalidChanged)
    Q_PROPERTY(bool containerShouldChange READ containerShouldChange WRITE setContainerShouldChange
                   NOTIFY containerShouldChangeChanged)
    Q_PROPERTY(std::optional<AutoCaptureGroup> autoCapture READ autoCapture WRITE setAutoCapture
                   NOTIFY autoCaptureChanged)
    Q_PROPERTY(std::optional<QString> autoCaptureHeadline READ autoCaptureHeadline WRITE
                   setAutoCaptureHeadline NOTIFY autoCaptureHeadlineChanged)
    Q_PROPERTY(std::optional<TileColor> backgroundColor READ backgroundColor WRITE
                   setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(bool showsMatchField READ showsMatchField WRITE setShowsMatchField NOTIFY
                   showsMatchFieldChanged)
    Q_PROPERTY(
        qint64 historyLength READ historyLength WRITE setHistoryLength NOTIFY historyLengthChanged)
    Q_PROPERTY(HeadlineKind externallySetKind READ externallySetKind WRITE setExternallySetKind
                   NOTIFY externallySetKindChanged)

public:
    /// The change hook: called with the tile after each write of a stored setting.
    using ChangeHook = std::function<void(TileModel *)>;

    /// A text tile with an empty pattern, no compiled expression and no change hook.
    explicit TileModel(QObject *parent = nullptr);
    ~TileModel() override;

    /// A new tile, shared, as rows hold them.
    static TileModelPtr create();

    /// Reads a tile from its stored form; the tile gets a new id and no change hook, and no hook
    /// fires while it is read.
    static DecodeResult<TileModelPtr> decode(const QJsonValue &json);
    /// The stored form: all seven keys, absent optionals as null.
    QJsonObject encode() const;

    /// Feeds one delivered text (UTF-8) to the tile. Returns whether the pattern matched a line.
    /// An activity tile counts the text (see countActivity()) and returns false; any other tile
    /// queues the value it captured from each matched line (see queueValue()) and posts their
    /// write to the main queue, so that a text reaches every tile before any captured value is
    /// written. Each line is taken by the window's own rule (TileMatcher::matchLine()), which
    /// the window's matcher applies to all its tiles at once; no product code calls this.
    bool process(std::string_view utf8);
    bool process(const QString &text);

    /// Keeps a captured value (UTF-8) until writeQueuedValues(). Returns true when it is the
    /// first one kept: then the caller sees to it that the values are written.
    bool queueValue(std::string_view utf8) {
        const bool first = m_queuedEnds.empty();
        m_queuedBytes.append(utf8);
        m_queuedEnds.push_back(m_queuedBytes.size());
        return first;
    }
    /// Whether values wait for writeQueuedValues().
    bool hasQueuedValues() const { return !m_queuedEnds.empty(); }
    /// Writes the kept values in order, as that many value writes (see setValue()), except that
    /// the update count and the caption are announced once, after the last. A value only
    /// becomes a QString when it is the last or someone listens to valueChanged().
    void writeQueuedValues();

    /// Whether process() matches lines against the pattern: not an activity tile, and a
    /// compiled pattern with a capture group.
    bool matchesLines() const;

    /// How often an activity tile publishes its count at most, after the first at once.
    static constexpr int kActivityPublishMs = 200;
    /// Counts `texts` more texts of an activity tile. The first count is written at once; later
    /// ones within the interval are added up and written together when it ends, as one value
    /// write that counts every text as an update. updatesCount() includes what is not yet
    /// written.
    void countActivity(qint64 texts);
    /// Writes the texts counted but not yet written, now.
    void publishActivity();
    /// Counts a line the pattern was stopped on and says so once per pattern; the window
    /// controller's matcher calls it too.
    void noteStoppedLine(const QString &pattern);

    /// Gives this (new) tile the pattern, group, text and history length of `other`; a tile
    /// copied from an activity tile becomes a plain text tile without group.
    void copySettings(const TileModel &other);

    QUuid id() const { return m_id; }

    TileType tileType() const { return m_tileType; }
    void setTileType(TileType type);

    TileSize tileSize() const { return m_tileSize; }
    void setTileSize(TileSize size);

    /// True once the first value was written (and the kind inferred from it).
    bool isInitialized() const { return m_isInitialized; }

    const QString &value() const { return m_value; }
    /// The value write: infers the kind on the first write, stores, counts one update and sets
    /// the caption. Every write counts, also of an unchanged text.
    void setValue(const QString &value);

    qint64 updatesCount() const { return m_updatesCount + m_activityPending; }
    void setUpdatesCount(qint64 count);

    /// The caption: the update count's ("12 updates") after a value write, else as set.
    const QString &headline() const;
    void setHeadline(const QString &headline);
    /// Steps with every headlineChanged(), so that a view that stopped listening for a while
    /// can tell whether the caption was announced meanwhile.
    quint64 headlineSerial() const { return m_headlineSerial; }

    const QString &regex() const { return m_regex; }
    /// Stores the pattern and compiles it (case-insensitive). A pattern that does not compile
    /// sets `regexInvalid` and leaves the last compiled expression in use. Fires the hook.
    void setRegex(const QString &regex);

    bool regexInvalid() const { return m_regexInvalid; }
    /// The expression the tile matches with; nullopt until a pattern first compiled.
    const std::optional<Regex> &compiledRegex() const { return m_compiledRegex; }

    /// How many lines the pattern was stopped on: matching them took longer than one search
    /// may (Regex::kMatchLimit), so they count as neither matched nor unmatched. The first
    /// stop of each pattern prints one line. Not published.
    qint64 stoppedLines() const { return m_stoppedLines; }
    /// Whether the pattern in use was stopped on a line since it was set. While the tile has
    /// no value yet, its caption (headline) says so in place of the waiting text. Not stored.
    bool patternStopped() const { return m_patternStopped; }

    bool containerShouldChange() const { return m_containerShouldChange; }
    void setContainerShouldChange(bool value);

    const std::optional<AutoCaptureGroup> &autoCapture() const { return m_autoCapture; }
    void setAutoCapture(const std::optional<AutoCaptureGroup> &group);

    /// The first match of the group's pattern in `autoCaptureString`; not published.
    const std::optional<CaptureMatch> &autoCaptureMatch() const { return m_autoCaptureMatch; }
    void setAutoCaptureMatch(const std::optional<CaptureMatch> &match);

    /// The log text from which the group created the tile; not published, but stored.
    const std::optional<QString> &autoCaptureString() const { return m_autoCaptureString; }
    void setAutoCaptureString(const std::optional<QString> &text);

    const std::optional<QString> &autoCaptureHeadline() const { return m_autoCaptureHeadline; }
    void setAutoCaptureHeadline(const std::optional<QString> &headline);

    const std::optional<TileColor> &backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<TileColor> &color);

    bool showsMatchField() const { return m_showsMatchField; }
    void setShowsMatchField(bool shows);

    qint64 historyLength() const { return m_historyLength; }
    void setHistoryLength(qint64 length);

    /// While false, writes of stored settings do not call the change hook.
    bool shouldUpdate() const { return m_shouldUpdate; }
    void setShouldUpdate(bool should) { m_shouldUpdate = should; }

    const ChangeHook &didUpdate() const { return m_didUpdate; }
    void setDidUpdate(ChangeHook hook) { m_didUpdate = std::move(hook); }

    /// Emits `didReset`; the window controller calls it when it resets the tile.
    void notifyReset();

    HeadlineKind externallySetKind() const { return m_externallySetKind; }
    void setExternallySetKind(HeadlineKind kind);

signals:
    void tileTypeChanged(TileType type);
    void tileSizeChanged(TileSize size);
    void valueChanged(const QString &value);
    void updatesCountChanged(qint64 count);
    /// The caption was written; headline() has it.
    void headlineChanged();
    void regexChanged(const QString &regex);
    void regexInvalidChanged(bool invalid);
    void containerShouldChangeChanged(bool value);
    void autoCaptureChanged(const std::optional<AutoCaptureGroup> &group);
    void autoCaptureHeadlineChanged(const std::optional<QString> &headline);
    void backgroundColorChanged(const std::optional<TileColor> &color);
    void showsMatchFieldChanged(bool shows);
    void historyLengthChanged(qint64 length);
    void externallySetKindChanged(HeadlineKind kind);
    void patternStoppedChanged(bool stopped);
    /// The tile was reset; views clear the history they keep.
    void didReset();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    enum class Listened : unsigned char { no, yes, unknown };
    enum Announced { valueSignal, updatesCountSignal, headlineSignal, announcedSignals };

    void inferType(const QString &value);
    void announceHeadline();
    bool listened(Announced signal);
    void writeValue(const QString &value, qint64 updates);
    /// Stores and announces one value; the caller counts it.
    void storeValue(QString value);
    void valueDidChange(qint64 counted);
    void compileRegex();
    void changed();

    QUuid m_id;
    TileType m_tileType = TileType::text;
    TileSize m_tileSize = TileSize::single;
    bool m_isInitialized = false;
    QString m_value;
    // Captured values waiting to be written: their bytes end to end, and where each ends.
    std::string m_queuedBytes;
    std::vector<std::size_t> m_queuedEnds;
    qint64 m_updatesCount = 0;
    qint64 m_activityPending = 0;
    QTimer *m_activityLimiter = nullptr;
    // The caption as set, or, while m_captionCount is not negative, that count's caption,
    // made when first read: a busy tile counts far more often than its caption is shown.
    mutable QString m_headline;
    mutable qint64 m_captionCount = -1;
    quint64 m_headlineSerial = 0;
    // Whether the signals of every batch of values have receivers, kept by connectNotify():
    // QObject::isSignalConnected() answers only under a lock, and even a signal nobody takes
    // costs a look into the tile's connections, which a busy window's many tiles keep out of
    // the cache. A receiver that goes away may not say so, which at worst keeps making and
    // announcing values as if it still listened.
    std::array<Listened, announcedSignals> m_listened{};
    QString m_regex;
    bool m_regexInvalid = false;
    std::optional<Regex> m_compiledRegex;
    qint64 m_stoppedLines = 0;
    /// The pattern whose stop was last printed, so a runaway pattern prints once, not per line.
    QString m_reportedStoppedPattern;
    bool m_patternStopped = false;
    bool m_containerShouldChange = false;
    std::optional<AutoCaptureGroup> m_autoCapture;
    std::optional<CaptureMatch> m_autoCaptureMatch;
    std::optional<QString> m_autoCaptureString;
    std::optional<QString> m_autoCaptureHeadline;
    std::optional<TileColor> m_backgroundColor;
    bool m_showsMatchField = true;
    qint64 m_historyLength = 0;
    bool m_shouldUpdate = true;
    ChangeHook m_didUpdate;
    HeadlineKind m_externallySetKind = HeadlineKind::updates;
};
