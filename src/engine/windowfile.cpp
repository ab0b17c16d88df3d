/*
 * Reads, encodes and deletes the saved layout of one window, in a file whose name is derived from
 * the process name. Reading goes from path to bytes to JSON to rows, and each step that fails ends
 * it with a status and no rows. The name stored inside the file is checked as well, since finding
 * a file under the derived name does not prove whose layout it holds.
 */
#include "engine/windowfile.h"

#include "storage/appfilesystem.h"
#include "storage/jsondecoder.h"
#include "storage/jsonfields.h"

#include <QFile>
#include <QJsonArray>

namespace {

const QString keyProcessName = QStringLiteral("processName");
// At the top level this key holds the rows; inside each row the same key holds its tiles.
const QString keyTiles = QStringLiteral("tiles");

constexpr auto folder = AppFileSystem::Folder::persisted;

WindowFile::ReadOutcome outcome(WindowFile::Status status) {
    WindowFile::ReadOutcome result;
    result.status = status;
    return result;
}

} // namespace

QList<TileRow *> WindowFile::ReadOutcome::releaseRows() {
    QList<TileRow *> released;
    released.reserve(qsizetype(rows.size()));
    for (auto &row : rows) {
        released.append(row.release());
    }
    // The pointers have been released, so this drops only empty holders. The caller must now
    // parent or delete the rows.
    rows.clear();
    return released;
}

WindowFile::ReadOutcome WindowFile::read(const QString &processName) {
    const auto path = AppFileSystem().path(AppFileSystem::fileName(processName), folder);
    if (!path) {
        return outcome(Status::unreadable);
    }
    QFile file(*path);
    if (!file.exists()) {
        return outcome(Status::missing);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return outcome(Status::unreadable);
    }
    const QByteArray bytes = file.readAll();
    // readAll has no way to report a failure in its result, so the error state is what tells a
    // broken read from a short file.
    if (file.error() != QFileDevice::NoError) {
        return outcome(Status::unreadable);
    }
    file.close();

    const auto json = sharedJSONDecoder().decode(bytes);
    if (!json) {
        return outcome(Status::unreadable);
    }
    const auto object = JsonFields::object(*json);
    if (!object) {
        return outcome(Status::unreadable);
    }
    const auto storedName = JsonFields::requiredString(*object, keyProcessName);
    const auto storedRows = JsonFields::requiredArray(*object, keyTiles);
    if (!storedName || !storedRows) {
        return outcome(Status::unreadable);
    }
    ReadOutcome result = outcome(Status::read);
    result.rows.reserve(std::size_t(storedRows->size()));
    for (const auto &stored : *storedRows) {
        auto row = TileRow::decode(stored);
        if (!row) {
            // A new outcome is returned, so the rows decoded so far are deleted along with
            // `result`.
            return outcome(Status::unreadable);
        }
        result.rows.push_back(std::move(row).value());
    }
    if (*storedName != processName) {
        return outcome(Status::otherName);
    }
    return result;
}

QJsonObject WindowFile::encode(const QString &processName, const QList<TileRow *> &rows) {
    QJsonArray stored;
    for (const TileRow *row : rows) {
        stored.append(row->encode());
    }
    return {{keyProcessName, processName}, {keyTiles, stored}};
}

bool WindowFile::remove(const QString &processName) {
    return AppFileSystem().remove(AppFileSystem::fileName(processName), folder);
}
