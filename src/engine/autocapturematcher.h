#pragma once

#include "engine/autocapturegroup.h"
#include "engine/capturematch.h"
#include "engine/regex.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class PreferencesModel;

/// The automatic-tile decisions of one tile window: what the preferences say of automatic tiles
/// for it (whether the app allows them, the grid limits, the ignored headings, the enabled
/// groups with the signpost group first, each with its compiled pattern), gathered on first use
/// after a change of the preferences or of the process name, and, for a text that no tile
/// matched, the tiles the groups propose. Where a proposal goes, and whether it fits, is the
/// window controller's. Owned by one AppModel; GUI thread.
class AutoCaptureMatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoCaptureMatcher)

public:
    /// One tile a group proposes for a text: the group, its first match in the text, the new
    /// tile's pattern and its heading.
    struct Proposal {
        AutoCaptureGroup group;
        CaptureMatch match;
        QString pattern;
        QString heading;
    };

    explicit AutoCaptureMatcher(QObject *parent = nullptr);
    ~AutoCaptureMatcher() override;

    /// The store whose app settings, general preferences and groups count; null: none.
    void setPreferences(PreferencesModel *preferences);
    /// The window's process name, whose app settings count.
    void setProcessName(const QString &name);

    /// Whether a text that no tile matched may make tiles at all: the window has a store and a
    /// name, the app allows automatic tiles and a group is enabled.
    bool active() { return gathered().active; }
    /// The grid limits as gathered; a full grid takes no proposal.
    qint64 maximumColumns() { return gathered().maximumColumns; }
    qint64 maximumRows() { return gathered().maximumRows; }

    /// The tiles the enabled groups propose for `text` (UTF-8), in the order the groups are
    /// tried: each group whose pattern matches the text and yields a heading that is neither
    /// ignored nor made of characters a heading may not hold.
    std::vector<Proposal> propose(std::string_view text);

private:
    struct Groups {
        struct Enabled {
            AutoCaptureGroup group;
            const Regex *regex = nullptr;
            // What every match begins with (the signpost group's "signpostEvent:") and the
            // characters it holds (the colon-pair group's ":"); either may be empty.
            std::string literal;
            std::string required;
        };
        bool active = false;
        qint64 maximumColumns = 0;
        qint64 maximumRows = 0;
        QSet<QString> ignoredHeadlines;
        std::vector<Enabled> enabled;
    };
    const Groups &gathered() { return m_groups ? *m_groups : gather(); }
    const Groups &gather();
    void forget();
    /// The group pattern compiled (case-sensitive), or null when it does not compile; a failure
    /// is not kept, so the gathering after the next change of the preferences tries again.
    const Regex *compiled(const QString &pattern);

    QPointer<PreferencesModel> m_preferences;
    QString m_processName;
    QMetaObject::Connection m_subscription;
    std::shared_ptr<const Groups> m_groups;
    // The compiled group patterns, for the window's life, keyed by the pattern text.
    std::unordered_map<QString, Regex> m_regexCache;
};
