/*
 * Looks up display texts in a merged table that both functions share. The first call of either
 * builds it, and it stays unchanged for the rest of the run.
 */
#include "storage/localizable.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QHash<QString, QString> &table() {
    static const QHash<QString, QString> strings = [] {
        QHash<QString, QString> all;
        const QDir dir(QStringLiteral(":/strings/Localizable"));
        const auto files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                // Files come in name order, so a key found in two files takes its text from the
                // later one; a value that is no string is stored as empty text.
                all.insert(it.key(), it.value().toString());
            }
        }
        return all;
    }();
    return strings;
}

} // namespace

QString Localizable::string(const QString &key) {
    return table().value(key, key);
}

bool Localizable::contains(const QString &key) {
    return table().contains(key);
}
