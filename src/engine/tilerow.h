#pragma once

#include "engine/tilemodel.h"
#include "storage/decodingerror.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

/// One row of a tile window's grid: its position and its tiles, left to right. Owned by the
/// window controller; lives on the GUI thread. Every write of `tiles` publishes the list and then
/// flips `containerShouldChange`.
class TileRow final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileRow)
    Q_PROPERTY(qint64 index READ index WRITE setIndex)
    Q_PROPERTY(QList<TileModelPtr> tiles READ tiles WRITE setTiles NOTIFY tilesChanged)
    Q_PROPERTY(
        bool containerShouldChange READ containerShouldChange NOTIFY containerShouldChangeChanged)

public:
    /// A row at `index` holding `tiles` unchanged.
    explicit TileRow(qint64 index, QList<TileModelPtr> tiles = {}, QObject *parent = nullptr);
    ~TileRow() override;

    /// Reads a row from its stored form ("index", then "tiles" through the tile's decoding).
    static DecodeResult<std::unique_ptr<TileRow>> decode(const QJsonValue &json);
    QJsonObject encode() const;

    /// A row's identity is its index: two rows with the same index are the same row.
    qint64 id() const { return m_index; }

    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }

    const QList<TileModelPtr> &tiles() const { return m_tiles; }
    void setTiles(const QList<TileModelPtr> &tiles);
    /// Changes the list in place as one write, however many elements `change` touches.
    void modifyTiles(const std::function<void(QList<TileModelPtr> &)> &change);

    bool containerShouldChange() const { return m_containerShouldChange; }

    /// Puts `tile` right after the first tile whose id equals `after`'s id, or at the end when
    /// `after` is null or no tile of the row has that id. One write of `tiles`.
    void insert(const TileModelPtr &tile, const TileModel *after = nullptr);

    /// The identity of a list of tiles: ":" and the upper-case id of each tile, in order.
    static QString tilesId(const QList<TileModelPtr> &tiles);

signals:
    void tilesChanged(const QList<TileModelPtr> &tiles);
    void containerShouldChangeChanged(bool value);

private:
    void published();

    qint64 m_index = 0;
    QList<TileModelPtr> m_tiles;
    bool m_containerShouldChange = false;
};
