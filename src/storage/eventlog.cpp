/*
 * Keeps a growing list of timestamped events and passes each one to the analytics client as it is
 * recorded. The factories set a kind's type and, where it has one, its payload; the analytics name
 * and properties are then derived from the type. That derivation feeds both outputs: the client
 * gets name and properties separately, while the JSON export joins them into one description text.
 */
#include "storage/eventlog.h"

#include "platform/analyticsclient.h"

#include <QJsonArray>

namespace {

using Kind = EventLog::Event::Kind;
using Type = Kind::Type;

// Escapes quotes and backslashes only; line breaks and other control characters pass through
// unchanged.
QString quoted(const QString &text) {
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            result += QLatin1Char('\\');
        }
        result += c;
    }
    return result + QLatin1Char('"');
}

QString listText(const QStringList &items) {
    QStringList parts;
    for (const QString &item : items) {
        parts.append(quoted(item));
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString mapText(const QMap<QString, QString> &map) {
    QStringList parts;
    // QMap iterates in ascending key order, so equal maps give equal text.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        parts.append(quoted(it.key()) + QStringLiteral(": ") + quoted(it.value()));
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

Kind Kind::onboardingCaptureGroups(const QStringList &groups) {
    Kind kind;
    kind.type = Type::onboardingCaptureGroups;
    kind.groups = groups;
    return kind;
}

Kind Kind::knowledgeBase(const QString &file) {
    Kind kind;
    kind.type = Type::knowledgeBase;
    kind.file = file;
    return kind;
}

// Relies on the default value of the type member, so changing that default would change this kind.
Kind Kind::onboardingFinished() {
    return Kind{};
}

Kind Kind::convertToRegex() {
    Kind kind;
    kind.type = Type::convertToRegex;
    return kind;
}

Kind Kind::newProcess() {
    Kind kind;
    kind.type = Type::newProcess;
    return kind;
}

QString Kind::analyticsName() const {
    switch (type) {
    // Both onboarding kinds share one analytics name; only the groups property tells them apart.
    case Type::onboardingCaptureGroups:
    case Type::onboardingFinished:
        return QStringLiteral("onboardingFinished");
    case Type::knowledgeBase:
        return QStringLiteral("knowledgeBase");
    case Type::convertToRegex:
        return QStringLiteral("convertToRegex");
    case Type::newProcess:
        return QStringLiteral("newProcess");
    }
    return {};
}

QMap<QString, QString> Kind::analyticsProperties() const {
    switch (type) {
    case Type::onboardingCaptureGroups:
        return {{QStringLiteral("groups"), listText(groups)}};
    case Type::knowledgeBase:
        return {{QStringLiteral("file"), file}};
    default:
        return {};
    }
}

// A list is quoted twice, once as a list and again as a map value: the single group x gives
// onboardingFinished(["groups": "[\"x\"]"]).
QString Kind::description() const {
    if (type == Type::onboardingCaptureGroups || type == Type::knowledgeBase) {
        return analyticsName() + QLatin1Char('(') + mapText(analyticsProperties()) +
               QLatin1Char(')');
    }
    return analyticsName();
}

EventLog &EventLog::shared() {
    static EventLog log;
    return log;
}

void EventLog::track(const Event::Kind &kind) {
    m_log.append(Event{QDateTime::currentDateTime(), kind});
    AnalyticsClient::shared().track(kind.analyticsName(), kind.analyticsProperties());
}

QJsonObject EventLog::toJson() const {
    QJsonArray events;
    for (const Event &event : m_log) {
        // The date is a local time, and ISODate writes it to whole seconds without a UTC offset.
        events.append(QJsonObject{{QStringLiteral("date"), event.date.toString(Qt::ISODate)},
                                  {QStringLiteral("kind"), event.kind.description()}});
    }
    return QJsonObject{{QStringLiteral("log"), events}};
}
