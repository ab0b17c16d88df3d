// The tile gallery: one tile of every kind, fed with changing values, each written to a PNG so
// the drawing can be looked at without running the application.

#include "engine/tilemodel.h"
#include "tiles/activitygraphview.h"
#include "tiles/colorbutton.h"
#include "tiles/graphview.h"
#include "tiles/intervaltimerview.h"
#include "tiles/tilecontentview.h"
#include "tiles/tileheadlineview.h"
#include "uikit/palette.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Runs a nested event loop, so timers, repaints and animations go on while the straight-line code
// in main pauses. A plain sleep would hold them up, and the picture would be taken of a widget
// that had not moved on.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A stand-in for the tile frame: the tile's colour behind a 70-point content area padded 30
// at the top, and the caption under it, 200 × 167 points.
class GalleryTile final : public QWidget {
public:
    // The model must already be prepared: its size is read once here, and the content view is
    // created from it at this point. Both views get the same timing, so they share one clock. Qt's
    // parent ownership deletes them with the tile.
    GalleryTile(TileModel *model, const TileViewTiming &timing, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_model(model) {
        setFixedSize(model->tileSize() == TileSize::wide ? 400 : 200, 167);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 30, 16, 0);
        column->setSpacing(0);
        content = createTileContentView(model, this, timing);
        content->setFixedHeight(TileContentView::contentHeight);
        caption = new TileHeadlineView(model, this, timing);
        column->addWidget(content);
        column->addWidget(caption, 0, Qt::AlignHCenter);
        column->addStretch();
    }

    // Public so that a scene can cast it to the concrete view and drive that by hand.
    TileContentView *content;
    TileHeadlineView *caption;

protected:
    // Paints back to front: gradient, then the tile's colour if it has one, then the border. A
    // model without a colour leaves the gradient bare.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QLinearGradient window(0, 0, 0, height());
        window.setColorAt(0, Palette::tilePink());
        window.setColorAt(1, Palette::tilePurple());
        p.fillRect(rect(), window);
        if (m_model->backgroundColor()) {
            p.fillRect(rect(), Palette::color(*m_model->backgroundColor()));
        }
        p.setPen(Palette::tileBorder());
        // A one-pixel outline is drawn one pixel beyond a rectangle's right and bottom edges.
        // Shrinking 200 × 167 to 199 × 166 keeps those two sides inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    // Not owned; the model has to outlive the tile because painting reads it.
    TileModel *m_model;
};

// One picture. `name` becomes the file name, `prepare` sets up the model before the tile exists,
// and `drive` feeds it once the tile is shown.
struct Scene {
    QString name;
    std::function<void(TileModel &)> prepare;
    std::function<void(TileModel &, GalleryTile &)> drive;
};

// Renders the widget with its children. A failed write is reported and returned, not fatal, so the
// remaining pictures are still attempted.
bool save(QWidget &widget, const QDir &dir, const QString &name) {
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    const bool ok = widget.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    // Has to come before QApplication, which picks its platform plugin while being constructed. A
    // value already set by the caller wins; an empty one counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tile-gallery"));
    QDir().mkpath(dir.path());

    // Stands still unless a scene changes it. The lambdas below hold it by reference, so it must
    // outlive the scenes and their tiles.
    double clock = 700'000'000;
    TileViewTiming timing;
    timing.limitMs = 20;
    // One hour in milliseconds, far longer than a scene lasts, so no timer tick mixes with the
    // manual ones.
    timing.tickMs = 3'600'000; // ticks are driven by hand below
    timing.now = [&clock] {
        return clock;
    };

    const QList<Scene> scenes = {
        {QStringLiteral("text"), [](TileModel &m) { m.setBackgroundColor(TileColor::blue); },
         [](TileModel &m, GalleryTile &) {
             // Runs from 20.0 to 34.5 in half-degree steps; the last value is the one left
             // standing for the picture.
             for (int i = 0; i < 30; ++i) {
                 m.setValue(QStringLiteral("%1 °C").arg(20 + i * 0.5, 0, 'f', 1));
             }
         }},
        {QStringLiteral("text-placeholder"),
         [](TileModel &m) { m.setBackgroundColor(TileColor::indigo); },
         [](TileModel &, GalleryTile &) {
         }},
        {QStringLiteral("text-long"), [](TileModel &m) { m.setBackgroundColor(TileColor::green); },
         [](TileModel &m, GalleryTile &) {
             // Read as rich text, the tags would vanish and the words between them turn bold in
             // the picture.
             m.setValue(QStringLiteral("<b>not bold</b> connection refused by upstream host"));
         }},
        {QStringLiteral("chart"),
         [](TileModel &m) {
             m.setTileType(TileType::chart);
             m.setBackgroundColor(TileColor::teal);
         },
         [](TileModel &m, GalleryTile &) {
             for (int i = 0; i < 24; ++i) {
                 m.setValue(QString::number(40 + 25 * std::sin(i / 3.0), 'f', 1));
             }
         }},
        {QStringLiteral("chart-negative"),
         [](TileModel &m) {
             m.setTileType(TileType::chart);
             m.setBackgroundColor(TileColor::red);
         },
         [](TileModel &m, GalleryTile &) {
             // Rounded whole numbers between -10 and 10, crossing zero: i = 4 gives 10 and i = 12
             // gives -10.
             for (int i = 0; i < 20; ++i) {
                 m.setValue(QString::number(int(std::lround(10 * std::sin(i / 2.5)))));
             }
         }},
        {QStringLiteral("chart-hover"),
         [](TileModel &m) {
             m.setTileType(TileType::chart);
             m.setHistoryLength(30);
         },
         [](TileModel &m, GalleryTile &tile) {
             for (int i = 0; i < 30; ++i) {
                 m.setValue(QString::number(i % 7 + 1));
             }
             // The cast holds only because `prepare` chose the chart type; the two must be changed
             // together.
             static_cast<GraphView *>(tile.content)->setHovering(true);
         }},
        {QStringLiteral("activity"), [](TileModel &m) { m.setTileType(TileType::activity); },
         [](TileModel &m, GalleryTile &tile) {
             auto *view = static_cast<ActivityGraphView *>(tile.content);
             for (int second = 0; second < 20; ++second) {
                 // Normally 5 to 17 lines: second 1 gives 5 + 7 = 12, second 2 gives 5 + 14 % 13 =
                 // 6. Second 6 would give 8 but is raised to 40, a lone spike.
                 const int lines = second == 6 ? 40 : 5 + (second * 7) % 13;
                 for (int i = 0; i < lines; ++i) {
                     m.process(QStringLiteral("line"));
                 }
                 // Ends the simulated second, so it has to follow that second's lines.
                 view->tick();
             }
         }},
        {QStringLiteral("progress"),
         [](TileModel &m) {
             m.setTileType(TileType::progressCircular);
             m.setBackgroundColor(TileColor::purple);
         },
         [](TileModel &m, GalleryTile &) {
             for (int p = 0; p <= 67; p += 7) {
                 m.setValue(QString::number(p) + QLatin1Char('%'));
             }
             // The loop steps by 7 and stops at 63, since 70 is past the limit; the final value is
             // therefore set separately.
             m.setValue(QStringLiteral("67%"));
         }},
        {QStringLiteral("progress-placeholder"),
         [](TileModel &m) { m.setTileType(TileType::progressCircular); },
         [](TileModel &, GalleryTile &) {
         }},
        {QStringLiteral("toggle-on"),
         [](TileModel &m) {
             m.setTileType(TileType::toggle);
             m.setBackgroundColor(TileColor::green);
             m.setAutoCaptureHeadline(QStringLiteral("Connected"));
         },
         [](TileModel &m, GalleryTile &) {
             m.setValue(QStringLiteral("false"));
             m.setValue(QStringLiteral("true"));
         }},
        {QStringLiteral("toggle-off"),
         [](TileModel &m) {
             m.setTileType(TileType::toggle);
             m.setBackgroundColor(TileColor::red);
         },
         [](TileModel &m, GalleryTile &) {
             m.setValue(QStringLiteral("NO"));
         }},
        {QStringLiteral("interval-timer"),
         [](TileModel &m) {
             m.setTileType(TileType::intervalTimer);
             m.setBackgroundColor(TileColor::indigo);
             m.setAutoCaptureString(QStringLiteral("signpostEvent:Load:begin-700000000"));
             m.setAutoCaptureHeadline(QStringLiteral("Load"));
         },
         [&clock](TileModel &m, GalleryTile &tile) {
             auto *view = static_cast<IntervalTimerView *>(tile.content);
             m.setValue(QStringLiteral("begin-700000000"));
             for (int s = 1; s <= 65; ++s) {
                 view->tick(700'000'000 + s);
             }
             m.setValue(QStringLiteral("end-700000065"));
             // Moved before the second begin value so that the shared clock and the number in that
             // value agree. The first run spans 65 seconds; the second gets 12 ticks and no end,
             // so it is still open in the picture.
             clock = 700'000'100;
             m.setValue(QStringLiteral("begin-700000100"));
             for (int s = 1; s <= 12; ++s) {
                 view->tick(700'000'100 + s);
             }
         }},
    };

    int failures = 0;
    for (const Scene &scene : scenes) {
        // A fresh model for each scene keeps state from carrying over. Declared before the tile,
        // it is destroyed after it, as the tile's plain pointer requires.
        auto model = TileModel::create();
        scene.prepare(*model);
        GalleryTile tile(model.get(), timing);
        tile.show();
        wait(30);
        scene.drive(*model, tile);
        if (scene.name == QLatin1String("interval-timer")) {
            tile.caption->cycleKind(); // the heading: "Load"
        }
        // Let the redraw limit and the animations settle before the picture is taken.
        wait(700);
        failures += save(tile, dir, scene.name) ? 0 : 1;
    }

    QWidget swatches;
    // Six 20-pixel buttons plus a 4-pixel margin on each side make 128 × 28. Another colour in the
    // list would need a larger factor here.
    swatches.setFixedSize(6 * 20 + 8, 28);
    auto *row = new QHBoxLayout(&swatches);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    for (TileColor c : TileColors::allCases) {
        auto *button = new ColorButton(c, nullptr, c == TileColor::blue, &swatches);
        button->setFixedSize(20, 20);
        row->addWidget(button);
    }
    swatches.show();
    wait(30);
    failures += save(swatches, dir, QStringLiteral("color-buttons")) ? 0 : 1;
    // Any number of failed pictures becomes status 1.
    return failures == 0 ? 0 : 1;
}
