/*
 * Drives a chart through its tile model and its slider and reads back the slots, labels and bars.
 * Values set on the model arrive in the view's chart model, newest last, and push older ones out
 * at the front. The history length travels both ways: the model's stored length sizes the chart,
 * and moving the slider writes a new length to the model. Most tests show the view before they
 * send values.
 */
#include "engine/tilemodel.h"
#include "tiles/chartmodel.h"
#include "tiles/gradientslider.h"
#include "tiles/graphview.h"

#include <QTest>

#include <limits>

namespace {

QList<double> values(const ChartModel &model) {
    QList<double> result;
    for (const ChartPoint &p : model.displayData()) {
        result << p.value;
    }
    return result;
}

// An unfilled slot reads as infinity, so a test can tell it from a charted 0.
constexpr double empty = std::numeric_limits<double>::infinity();

} // namespace

class GraphViewTest : public QObject {
    Q_OBJECT

private slots:
    void newChartTakesTwentyAndStoresIt() {
        TileModel model;
        int hooks = 0;
        // The hook is installed before the view exists, so it also counts the write by which a new
        // chart stores its length of 20. One call means that this happens once.
        model.setDidUpdate([&](TileModel *) { ++hooks; });
        GraphView view(&model);
        view.show();
        QCOMPARE(view.chartModel()->displayData().size(), 20);
        QCOMPARE(model.historyLength(), 20);
        QCOMPARE(hooks, 1);
        QCOMPARE(view.barCount(), 20.0);
    }

    void restoredLengthSizesTheChart() {
        TileModel model;
        model.setHistoryLength(35);
        GraphView view(&model);
        view.show();
        QCOMPARE(view.chartModel()->displayData().size(), 35);
        QCOMPARE(view.slider()->value(), 35);
    }

    void lengthOutsideTheSliderStaysUntilMoved() {
        TileModel model;
        model.setHistoryLength(100);
        GraphView view(&model);
        view.show();
        QCOMPARE(view.chartModel()->count(), 100);
        QCOMPARE(model.historyLength(), 100);
        QCOMPARE(view.slider()->value(), 50);
        // The slider already stands at its limit of 50 while the model holds 100. Setting 50 again
        // would change nothing and emit no signal, so the test moves to 49 to make the view store
        // a length.
        view.slider()->setValue(49);
        QCOMPARE(model.historyLength(), 49);
    }

    void damagedLengthIsCapped() {
        TileModel model;
        model.setHistoryLength(1'000'000'000);
        GraphView view(&model);
        view.show();
        QCOMPARE(view.chartModel()->displayData().size(), ChartModel::maximumCount);
        QCOMPARE(model.historyLength(), ChartModel::maximumCount);
    }

    void onlyWholeNumbersAreCharted() {
        TileModel model;
        GraphView view(&model);
        view.show();
        // The two readings are kept as they came, 12 and 7.5; their middle is (12 + 7.5) / 2 =
        // 9.75. Spaces, a percent sign and empty text disqualify a value. The rejected texts at
        // the end matter: had one of them taken a slot, 12 would no longer be among the last two.
        for (const char *text : {"12", "abc", "", "7.5", " 12", "12 ", "5%"}) {
            model.setValue(QString::fromLatin1(text));
        }
        QCOMPARE(values(*view.chartModel()).mid(18), (QList<double>{12, 7.5}));
        QCOMPARE(view.chartModel()->displayMax(), QStringLiteral("12.00"));
        QCOMPARE(view.chartModel()->displayMid(), QStringLiteral("9.75"));
        QCOMPARE(view.chartModel()->displayMin(), QStringLiteral("7.50"));
        model.setValue("1e3");
        model.setValue("-4");
        QCOMPARE(values(*view.chartModel()).mid(18), (QList<double>{1000, -4}));
    }

    void currentValueIsChartedWhenShown() {
        TileModel model;
        model.setValue("42");
        GraphView view(&model);
        view.show();
        QCOMPARE(values(*view.chartModel()).last(), 42.0);
    }

    void sliderDropsAndAddsSlots() {
        TileModel model;
        GraphView view(&model);
        view.show();
        for (int i = 1; i <= 20; ++i) {
            model.setValue(QString::number(i));
        }
        view.slider()->setValue(5);
        QCOMPARE(values(*view.chartModel()), (QList<double>{16, 17, 18, 19, 20}));
        QCOMPARE(model.historyLength(), 5);
        // Growing does not bring dropped readings back. The five that survived stay at the end, so
        // 15 empty slots precede them and index 15 holds 16.
        view.slider()->setValue(20);
        QCOMPARE(view.chartModel()->displayData().size(), 20);
        QCOMPARE(values(*view.chartModel()).first(), empty);
        QCOMPARE(values(*view.chartModel()).at(15), 16.0);
    }

    void sliderRange() {
        GraphView view(nullptr);
        QCOMPARE(view.slider()->minimum(), 5);
        QCOMPARE(view.slider()->maximum(), 50);
        view.slider()->setValue(200);
        QCOMPARE(view.barCount(), 50.0);
    }

    void resetSignalEmptiesTheSlotsButKeepsLabels() {
        TileModel model;
        GraphView view(&model);
        view.show();
        model.setValue("3");
        model.setValue("9");
        model.notifyReset();
        QCOMPARE(values(*view.chartModel()), QList<double>(20, empty));
        // The label outlives the slots. It reads 9 without decimals here, where the readings are
        // whole.
        QCOMPARE(view.chartModel()->displayMax(), QStringLiteral("9"));
    }

    void sliderShowsOnlyWhileHovering() {
        TileModel model;
        GraphView view(&model);
        view.resize(168, 70);
        view.show();
        QVERIFY(!view.slider()->isVisibleTo(&view));
        view.setHovering(true);
        QVERIFY(view.slider()->isVisibleTo(&view));
        view.setHovering(false);
        QVERIFY(!view.slider()->isVisibleTo(&view));
    }

    void barsStandOnTheBaseline() {
        TileModel model;
        GraphView view(&model);
        view.resize(168, 70);
        view.show();
        model.setValue("0");
        model.setValue("10");
        const QList<QRectF> bars = view.barRects();
        QCOMPARE(bars.size(), 20);
        // The newest value, 10, is the largest, so its bar fills the chart's full 50 pixels above
        // the baseline at y = 50.
        QCOMPARE(bars.last().height(), 50.0);
        QCOMPARE(bars.last().bottom(), 50.0);
        QVERIFY(bars.first().right() < bars.last().left());
    }
};

QTEST_MAIN(GraphViewTest)
#include "graphview_test.moc"
