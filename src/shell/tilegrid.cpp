#include "shell/tilegrid.h"

#include "engine/tilerow.h"
#include "shell/tilegridsize.h"
#include "uikit/palette.h"

#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>

namespace {

// Drawn above the tile's own view, so the border shows whatever the tile paints.
class CellBorder final : public QWidget {
public:
    explicit CellBorder(QWidget *parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        // Masked to its outermost pixels, it is not asked to paint at all when the tile
        // redraws inside the cell (a new value, each step of its hop).
        const QRegion whole(rect());
        setMask(whole.subtracted(QRegion(rect().adjusted(1, 1, -1, -1))));
    }

    void paintEvent(QPaintEvent *event) override {
        // The border covers only the outermost pixels; a redraw inside the cell (a new value)
        // leaves them as they are.
        if (rect().adjusted(1, 1, -1, -1).contains(event->region().boundingRect())) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Palette::tileBorder());
        pen.setWidthF(0.5);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
    }
};

} // namespace

TileGrid::TileGrid(CellFactory factory, QWidget *parent)
    : QWidget(parent)
    , m_factory(std::move(factory)) {}

void TileGrid::setRows(const QList<TileRow *> &rows) {
    watch(rows);
    rebuild();
}

void TileGrid::scheduleRows(const QList<TileRow *> &rows) {
    watch(rows);
    scheduleRebuild();
}

void TileGrid::watch(const QList<TileRow *> &rows) {
    for (const QPointer<TileRow> &row : std::as_const(m_rows)) {
        if (row) {
            disconnect(row, nullptr, this, nullptr);
        }
    }
    m_rows.clear();
    for (TileRow *row : rows) {
        m_rows.append(row);
        connect(row, &TileRow::containerShouldChangeChanged, this, &TileGrid::scheduleRebuild);
    }
}

QList<int> TileGrid::rowUnits() const {
    QList<int> units;
    for (const QPointer<TileRow> &row : m_rows) {
        if (!row) {
            continue;
        }
        int count = 0;
        for (const TileModelPtr &tile : row->tiles()) {
            count += tile->tileSize() == TileSize::wide ? 2 : 1;
        }
        units.append(count);
    }
    return units;
}

QSize TileGrid::gridSize() const {
    return TileGridSize::compute(rowUnits());
}

void TileGrid::scheduleRebuild() {
    // Several signals of one change (a row and its tiles) make one rebuild, after the change
    // is complete; a tile's own view may still be handling the click that caused it.
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // A rebuild meanwhile (rows set at once) has done this one's work.
        if (m_rebuildPending) {
            rebuild();
        }
    });
}

void TileGrid::rebuild() {
    m_rebuildPending = false;
    // A tile keeps its view for as long as it stays in the grid, whichever row it moves to:
    // the view holds what the tile has drawn (a chart's bars, a timer's repetitions), which
    // the model does not keep. Rows are not matched by position, since a removed row moves
    // every row below it up.
    QHash<const TileModel *, Cell> previous;
    previous.swap(m_cells);
    int y = 0;
    int rowIndex = 0;
    int widest = 0;
    for (const QPointer<TileRow> &row : std::as_const(m_rows)) {
        if (!row) {
            continue;
        }
        int x = 0;
        for (const TileModelPtr &tile : row->tiles()) {
            const int width =
                (tile->tileSize() == TileSize::wide ? 2 : 1) * TileGridSize::unitWidth;
            Cell cell;
            const auto kept = previous.constFind(tile.get());
            if (kept != previous.cend() && kept->view) {
                cell = *kept;
                previous.erase(kept);
            } else {
                cell.view = m_factory ? m_factory(tile, rowIndex, this) : nullptr;
                if (!cell.view) {
                    cell.view = new QWidget(this);
                }
                cell.border = new CellBorder(this);
                connect(tile.get(), &TileModel::containerShouldChangeChanged, cell.view,
                        [this] { scheduleRebuild(); });
                connect(tile.get(), &TileModel::tileSizeChanged, cell.view,
                        [this] { scheduleRebuild(); });
            }
            cell.view->setGeometry(x, y, width, TileGridSize::rowHeight);
            cell.view->show();
            cell.border->setGeometry(cell.view->geometry());
            cell.border->show();
            cell.border->raise();
            m_cells.insert(tile.get(), cell);
            x += width;
        }
        widest = std::max(widest, x);
        y += TileGridSize::rowHeight;
        ++rowIndex;
    }
    for (const Cell &cell : std::as_const(previous)) {
        for (QWidget *widget : {cell.view.data(), cell.border.data()}) {
            if (widget) {
                widget->hide();
                widget->deleteLater();
            }
        }
    }
    setFixedSize(std::max(widest, 1), std::max(y, 1));
    emit rebuilt();
}
