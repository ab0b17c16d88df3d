/*
 * Converts the window's argument to a JSON object and back through one shared key, so that both
 * directions agree; decoding stops at the first step that fails and returns that step's error.
 */
#include "knowledgeview/knowledgefilename.h"

#include "storage/jsonfields.h"

#include <QJsonObject>

namespace {

const QString keyName = QStringLiteral("name");

} // namespace

QJsonValue KnowledgeFileName::encode() const {
    return QJsonObject{{keyName, name}};
}

DecodeResult<KnowledgeFileName> KnowledgeFileName::decode(const QJsonValue &json) {
    const auto object = JsonFields::object(json);
    if (!object) {
        return object.error();
    }
    auto name = JsonFields::requiredString(*object, keyName);
    if (!name) {
        return name.error();
    }
    return KnowledgeFileName{std::move(name).value()};
}
