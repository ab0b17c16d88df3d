/*
 * Builds decoding errors and renders them as text. A factory records at most the innermost key;
 * each enclosing decoder can then add its own key with nestedIn(), and message() joins the
 * finished path.
 */
#include "storage/decodingerror.h"

namespace {

// An empty key means the error concerns the value as a whole: the path stays empty and message()
// shows the description alone.
QStringList pathOf(const QString &key) {
    return key.isEmpty() ? QStringList() : QStringList{key};
}

} // namespace

DecodingError DecodingError::keyNotFound(const QString &key) {
    return {Kind::keyNotFound, pathOf(key),
            QStringLiteral("No value associated with key \"%1\"").arg(key)};
}

DecodingError DecodingError::valueNotFound(const QString &key) {
    return {Kind::valueNotFound, pathOf(key), QStringLiteral("Expected a value but found null")};
}

DecodingError DecodingError::typeMismatch(const QString &key, const QString &expected) {
    return {Kind::typeMismatch, pathOf(key),
            QStringLiteral("Expected to decode %1 but found something else").arg(expected)};
}

DecodingError DecodingError::dataCorrupted(const QString &key, const QString &description) {
    return {Kind::dataCorrupted, pathOf(key), description};
}

// message() recognises array elements by this "Index " prefix, so the two texts must change
// together.
QString DecodingError::indexKey(qsizetype index) {
    return QStringLiteral("Index %1").arg(index);
}

// Keys go in front because errors travel from the inside out: "name", nested in "Index 3" and then
// in "apps", reads "apps.Element 3.name: " plus the description.
DecodingError DecodingError::nestedIn(const QString &key) const {
    DecodingError outer = *this;
    outer.codingPath.prepend(key);
    return outer;
}

QString DecodingError::message() const {
    if (codingPath.isEmpty()) {
        return description;
    }
    static const QString indexPrefix = QStringLiteral("Index ");
    QStringList path;
    path.reserve(codingPath.size());
    for (const QString &key : codingPath) {
        path.append(key.startsWith(indexPrefix)
                        ? QStringLiteral("Element %1").arg(key.mid(indexPrefix.size()))
                        : key);
    }
    return path.join(u'.') + QStringLiteral(": ") + description;
}
