#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

/// The run's usage-event recorder: keeps every tracked event in memory and forwards each to
/// the analytics client. One per run (`shared`); GUI thread only.
class EventLog final {
public:
    struct Event {
        /// One kind of event with its payload.
        struct Kind {
            enum class Type {
                onboardingCaptureGroups,
                knowledgeBase,
                onboardingFinished,
                convertToRegex,
                newProcess
            };

            Type type = Type::onboardingFinished;
            QStringList groups; // onboardingCaptureGroups
            QString file;       // knowledgeBase

            static Kind onboardingCaptureGroups(const QStringList &groups);
            static Kind knowledgeBase(const QString &file);
            static Kind onboardingFinished();
            static Kind convertToRegex();
            static Kind newProcess();

            /// The analytics event's name.
            QString analyticsName() const;
            /// The analytics event's properties (empty for kinds without any).
            QMap<QString, QString> analyticsProperties() const;
            /// The name, followed for kinds with properties by "(" the map ")".
            QString description() const;
        };

        QDateTime date;
        Kind kind;
    };

    static EventLog &shared();

    /// Records the event now and sends it to the analytics client.
    void track(const Event::Kind &kind);
    const QList<Event> &log() const { return m_log; }

    QJsonObject toJson() const;

    EventLog() = default;

private:
    QList<Event> m_log;
};
