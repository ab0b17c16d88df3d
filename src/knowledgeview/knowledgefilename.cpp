/*
 * Converts the article name to and from a one-key JSON object; a missing or non-string "name"
 * reads back as nullopt.
 */
#include "knowledgeview/knowledgefilename.h"

QJsonObject KnowledgeFileName::toJson() const {
    return QJsonObject{{QStringLiteral("name"), name}};
}

std::optional<KnowledgeFileName> KnowledgeFileName::fromJson(const QJsonObject &object) {
    const QJsonValue value = object.value(QStringLiteral("name"));
    if (!value.isString()) {
        return std::nullopt;
    }
    return KnowledgeFileName{value.toString()};
}
