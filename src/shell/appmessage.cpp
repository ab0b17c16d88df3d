/*
 * Turns a message into a one-key JSON object and back; both directions share one key constant, and
 * decoding stops at the first failed check and returns its error.
 */
#include "shell/appmessage.h"

#include "storage/jsonfields.h"

#include <QJsonObject>

namespace {

const QString keyText = QStringLiteral("text");

} // namespace

QJsonValue AppMessage::encode() const {
    QJsonObject object;
    object.insert(keyText, text);
    return object;
}

DecodeResult<AppMessage> AppMessage::decode(const QJsonValue &json) {
    const auto object = JsonFields::object(json);
    if (!object) {
        return object.error();
    }
    const auto text = JsonFields::requiredString(*object, keyText);
    if (!text) {
        return text.error();
    }
    return AppMessage{*text};
}
