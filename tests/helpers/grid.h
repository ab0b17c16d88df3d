#pragma once

// Test support: a grid of tiles written as text, for the controller and placement tests.

#include "engine/tilemodel.h"
#include "engine/tilerow.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A grid written as "A,B,C|D": rows separated by "|", tiles by ",". Tiles get the letter as
// their pattern; a tile that is none of the named ones reads back as "N". The rows are made
// without a parent: whoever takes them owns them.
struct Grid {
    QHash<QString, TileModelPtr> byName;
    QList<TileRow *> rows;

    explicit Grid(const QString &text) {
        if (text.isEmpty()) {
            return;
        }
        qint64 index = 0;
        for (const QString &rowText : text.split(QLatin1Char('|'))) {
            QList<TileModelPtr> tiles;
            for (const QString &name : rowText.split(QLatin1Char(','))) {
                auto tile = TileModel::create();
                tile->setRegex(name);
                byName.insert(name, tile);
                tiles.append(tile);
            }
            rows.append(new TileRow(index++, tiles));
        }
    }

    QString describe(const QList<TileRow *> &grid) const {
        QStringList rowTexts;
        for (const TileRow *row : grid) {
            QStringList names;
            for (const auto &tile : row->tiles()) {
                names.append(byName.key(tile, QStringLiteral("N")));
            }
            rowTexts.append(names.join(QLatin1Char(',')));
        }
        return rowTexts.join(QLatin1Char('|'));
    }

    /// The grid of anything that has one (the window controller).
    template <typename Owner>
    QString describe(const Owner &owner) const {
        return describe(owner.tiles());
    }
};
