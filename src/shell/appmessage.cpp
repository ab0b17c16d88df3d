/*
 * Converts a message to compact JSON and back, refusing input of the wrong shape.
 */
#include "shell/appmessage.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray AppMessage::toJson() const {
    return QJsonDocument(QJsonObject{{u"text"_qs, text}}).toJson(QJsonDocument::Compact);
}

std::optional<AppMessage> AppMessage::fromJson(const QByteArray &json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonValue text = document.object().value(u"text"_qs);
    // Unparsable input gives a null document, which fails isObject(); an empty text is accepted.
    if (!document.isObject() || !text.isString()) {
        return std::nullopt;
    }
    return AppMessage{text.toString()};
}
