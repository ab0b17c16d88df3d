#pragma once

#include "engine/tilerow.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

/// The window file of one tile window: its name, reading it with a typed outcome, and the
/// stored form of a grid. Plain functions; the GUI thread reads and encodes, the save worker
/// (`WindowFileWriter`) writes.
namespace WindowFile {

enum class Status {
    missing,    ///< there is no file: the window has no saved layout
    read,       ///< the rows were read
    unreadable, ///< the file cannot be read or decoded; it is to be kept aside
    otherName,  ///< the file holds another name's layout, which can never be this window's
};

/// What a read found. The rows are owned here until the caller takes them, so a read that
/// fails part way leaves nothing behind.
struct ReadOutcome {
    Status status = Status::missing;
    std::vector<std::unique_ptr<TileRow>> rows;

    /// Hands the rows over (to a parent that takes ownership) and leaves none here.
    QList<TileRow *> releaseRows();
};

/// Reads the window file of `processName`. Rows are decoded before the name is compared, so a
/// damaged file of another name counts as unreadable.
ReadOutcome read(const QString &processName);

/// The stored form of a grid: {"processName": name, "tiles": [rows]}.
QJsonObject encode(const QString &processName, const QList<TileRow *> &rows);

/// Deletes the window file of `processName`; false when there was none or it stayed.
bool remove(const QString &processName);

} // namespace WindowFile
