// Views over the tile gradient paint what lies under them themselves and are opaque, so a new
// value repaints the view alone: what they paint under their text must be what the window and
// the tile frame would have shown there.
#include "engine/tilecolor.h"
#include "engine/tilemodel.h"
#include "tiles/activitygraphview.h"
#include "tiles/textview.h"
#include "tiles/tileheadlineview.h"
#include "tiles/tilepainting.h"
#include "uikit/palette.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// A tile window's background: the tile gradient, and the property that says so.
class GradientWindow final : public QWidget {
public:
    GradientWindow() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setProperty(TilePainting::gradientWindowProperty, true);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), TilePainting::windowGradient(height()));
    }
};

// A tile frame: its tile's colour over the window, when it has one.
class Frame final : public QWidget {
public:
    Frame(TileModel *model, QWidget *parent)
        : QWidget(parent)
        , m_model(model) {}

protected:
    void paintEvent(QPaintEvent *) override {
        if (const auto color = m_model->backgroundColor()) {
            QPainter painter(this);
            painter.fillRect(rect(), Palette::color(*color));
        }
    }

private:
    TileModel *m_model;
};

enum class Kind { text, caption, activity };

// The largest difference of a colour channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

class TileBackdropTest : public QObject {
    Q_OBJECT

private slots:
    void viewPaintsWhatLiesUnderIt_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<std::optional<TileColor>>("color");
        QTest::newRow("text") << Kind::text << std::optional<TileColor>();
        QTest::newRow("text on a coloured tile")
            << Kind::text << std::optional<TileColor>(TileColor::teal);
        QTest::newRow("caption") << Kind::caption << std::optional<TileColor>();
        QTest::newRow("caption on a coloured tile")
            << Kind::caption << std::optional<TileColor>(TileColor::red);
        QTest::newRow("activity graph") << Kind::activity << std::optional<TileColor>();
        QTest::newRow("activity graph on a coloured tile")
            << Kind::activity << std::optional<TileColor>(TileColor::indigo);
    }

    void viewPaintsWhatLiesUnderIt() {
        QFETCH(Kind, kind);
        QFETCH(std::optional<TileColor>, color);
        TileModel model;
        model.setBackgroundColor(color);
        model.setValue(QStringLiteral("51234"));
        GradientWindow window;
        window.resize(420, 360);
        auto *frame = new Frame(&model, &window);
        frame->setGeometry(199, 165, 200, 167);
        QWidget *view = nullptr;
        switch (kind) {
        case Kind::text:
            view = new TextView(&model, frame);
            break;
        case Kind::caption:
            view = new TileHeadlineView(&model, frame);
            break;
        case Kind::activity: {
            auto *graph = new ActivityGraphView(&model, frame);
            // Bars of several heights, and the rules between them.
            for (int second = 0; second < 6; ++second) {
                model.setValue(QString::number(second));
                for (int i = 0; i < second * 7; ++i) {
                    model.setValue(QStringLiteral("x"));
                }
                graph->tick();
            }
            const QList<QRectF> bars = graph->barRects();
            QVERIFY(std::any_of(bars.cbegin(), bars.cend(),
                                [](const QRectF &bar) { return bar.height() > 0; }));
            view = graph;
            break;
        }
        }
        view->setGeometry(8, 30, 184, kind == Kind::caption ? 20 : (kind == Kind::text ? 70 : 100));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->testAttribute(Qt::WA_OpaquePaintEvent));
        const QImage own = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The same view drawn the usual way, over what the window and the frame paint.
        view->setAttribute(Qt::WA_OpaquePaintEvent, false);
        const QImage under = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(own.size(), under.size());
        // Blending steps may round a channel by a step or two.
        QVERIFY2(largestDifference(own, under) <= 2,
                 qPrintable(QString::number(largestDifference(own, under))));
    }

    void viewOutsideATileWindowLeavesItsBackgroundToItsParents() {
        TileModel model;
        model.setValue(QStringLiteral("7"));
        QWidget window;
        auto *view = new TextView(&model, &window);
        auto *caption = new TileHeadlineView(&model, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!view->testAttribute(Qt::WA_OpaquePaintEvent));
        QVERIFY(!caption->testAttribute(Qt::WA_OpaquePaintEvent));
    }
};

QTEST_MAIN(TileBackdropTest)
#include "tilebackdrop_test.moc"
