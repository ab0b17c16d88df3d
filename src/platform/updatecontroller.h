#pragma once

#include <QObject>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

class QSettings;

/// Our update framework: fetches a small version feed and reports whether a newer version
/// exists and where its page is. It never downloads or runs anything. One per run, made and
/// started by the application object; GUI thread.
///
/// The feed is a JSON object {"version": "1.6.0", "url": "https://…"}; its address is the setting
/// "updates/feedUrl" (empty by default, meaning updates are not configured). The feed must be
/// fetched over https; plain http is accepted only from a loopback host.
class UpdateController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateController)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    enum class Status { NotConfigured, UpToDate, UpdateAvailable, Failed };

    /// The outcome of one check.
    struct Result {
        Status status = Status::NotConfigured;
        QString version;  ///< the feed's version, when one was read
        QUrl page;        ///< the new version's page, with UpdateAvailable
        QString errorKey; ///< a string-table key saying what went wrong, with Failed
    };

    static constexpr qint64 maximumFeedSize = 64 * 1024;
    static constexpr int defaultTimeoutMs = 15000;

    explicit UpdateController(const QString &currentVersion, QObject *parent = nullptr);
    ~UpdateController() override;

    /// Uses `url` instead of the setting (an empty URL means not configured).
    void setFeedUrl(const QUrl &url) { m_feedUrl = url; }
    /// The address checked next: the one set, else the setting's.
    QUrl feedUrl() const;
    void setTransferTimeout(int ms) { m_timeoutMs = ms; }

    /// Lets checks start; until then `canCheckForUpdates` is false.
    void start();
    /// Whether a check may start now: started and no check running.
    bool canCheckForUpdates() const { return m_started && m_exchange == nullptr; }
    /// A check on the user's behalf; `checkFinished` reports the outcome (also when not
    /// configured). Ignored while a check may not start.
    void checkForUpdates();

    /// The setting "updates/feedUrl" of `settings`, trimmed; empty when unset.
    static QUrl feedUrlFromSettings(const QSettings &settings);
    /// https anywhere, http only from 127.0.0.0/8, ::1 or "localhost".
    static bool isAllowedFeedUrl(const QUrl &url);
    /// Reads a feed body against the running version.
    static Result parseFeed(const QByteArray &body, const QVersionNumber &current);

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void checkFinished(const UpdateController::Result &result);

private:
    void finish(const Result &result);
    void setChecking(QObject *exchange);

    QVersionNumber m_current;
    std::optional<QUrl> m_feedUrl;
    int m_timeoutMs = defaultTimeoutMs;
    bool m_started = false;
    /// The running check's exchange with the network module.
    QObject *m_exchange = nullptr;
};
