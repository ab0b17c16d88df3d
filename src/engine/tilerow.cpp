/*
 * Holds the ordered tiles of one grid row, announces changes to them and converts the row to and
 * from JSON. Replacing, editing and inserting all end in the same publishing step, so listeners
 * get the same pair of signals whichever way the list was written. Decoding reads back what
 * encoding writes and stops at the first bad field or tile, so a caller gets a whole row or an
 * error.
 */
#include "engine/tilerow.h"

#include "storage/jsonfields.h"

#include <QJsonArray>

namespace {

const QString keyIndex = QStringLiteral("index");
const QString keyTiles = QStringLiteral("tiles");

} // namespace

TileRow::TileRow(qint64 index, QList<TileModelPtr> tiles, QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_tiles(std::move(tiles)) {}

TileRow::~TileRow() = default;

void TileRow::setTiles(const QList<TileModelPtr> &tiles) {
    m_tiles = tiles;
    published();
}

void TileRow::modifyTiles(const std::function<void(QList<TileModelPtr> &)> &change) {
    change(m_tiles);
    published();
}

void TileRow::published() {
    emit tilesChanged(m_tiles);
    // The flag has no meaning of its own. Flipping it gives a new value on every write, even when
    // the list is equal to the old one.
    m_containerShouldChange = !m_containerShouldChange;
    emit containerShouldChangeChanged(m_containerShouldChange);
}

void TileRow::insert(const TileModelPtr &tile, const TileModel *after) {
    modifyTiles([&](QList<TileModelPtr> &tiles) {
        if (after) {
            // By id, not by object: a decoded copy of the reference tile counts as the same.
            for (qsizetype i = 0; i < tiles.size(); ++i) {
                if (tiles.at(i)->id() == after->id()) {
                    // The return leaves only the lambda, so modifyTiles still publishes. With
                    // tiles A, B and `after` A, the result is A, new, B.
                    tiles.insert(i + 1, tile);
                    return;
                }
            }
        }
        tiles.append(tile);
    });
}

QString TileRow::tilesId(const QList<TileModelPtr> &tiles) {
    QString id;
    // A colon plus the 36 characters of a UUID without braces make 37 per tile.
    id.reserve(tiles.size() * 37);
    for (const auto &tile : tiles) {
        id += u':' + tile->id().toString(QUuid::WithoutBraces).toUpper();
    }
    return id;
}

QJsonObject TileRow::encode() const {
    QJsonArray tiles;
    for (const auto &tile : m_tiles) {
        tiles.append(tile->encode());
    }
    return {{keyIndex, m_index}, {keyTiles, tiles}};
}

DecodeResult<std::unique_ptr<TileRow>> TileRow::decode(const QJsonValue &json) {
    const auto decodedObject = JsonFields::object(json);
    if (!decodedObject) {
        return decodedObject.error();
    }
    const QJsonObject &object = *decodedObject;
    auto index = JsonFields::requiredInteger(object, keyIndex);
    if (!index) {
        return index.error();
    }
    auto array = JsonFields::requiredArray(object, keyTiles);
    if (!array) {
        return array.error();
    }
    QList<TileModelPtr> tiles;
    tiles.reserve(array.value().size());
    for (qsizetype i = 0; i < array.value().size(); ++i) {
        auto tile = TileModel::decode(array.value().at(i));
        if (!tile) {
            // The error's path is built from the inside out: first the tile's index, then the key
            // of the array.
            return tile.error().nestedIn(DecodingError::indexKey(i)).nestedIn(keyTiles);
        }
        tiles.append(std::move(tile).value());
    }
    return std::make_unique<TileRow>(index.value(), std::move(tiles));
}
