/*
 * Pins down what ChartModel derives from a sliding window of values: labels for minimum, midpoint
 * and maximum, a height and an offset per slot, and one offset for the whole chart. add() puts the
 * newest value in the last slot, moves older ones towards index 0 and rescales by 50 / (max - min)
 * over the finite values still in the window. Where a test looks at slots after setCount(), it
 * first calls reset(), which empties the window, or resize(), which keeps the newest values.
 */
#include "tiles/chartmodel.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Doubles as the mark of an empty slot, which is why an infinite value that is added has no part
// in the labels.
constexpr double inf = std::numeric_limits<double>::infinity();

QList<double> heights(const ChartModel &model) {
    QList<double> result;
    for (const ChartPoint &p : model.displayData()) {
        result << p.height;
    }
    return result;
}

QList<double> offsets(const ChartModel &model) {
    QList<double> result;
    for (const ChartPoint &p : model.displayData()) {
        result << p.offset;
    }
    return result;
}

// Leaves p.value out on purpose: empty slots hold infinity there, so checking it would fail on a
// window that is not yet full.
bool allFinite(const ChartModel &model) {
    for (const ChartPoint &p : model.displayData()) {
        if (!std::isfinite(p.height) || !std::isfinite(p.offset)) {
            return false;
        }
    }
    return std::isfinite(model.chartOffsetY());
}

} // namespace

class ChartModelTest : public QObject {
    Q_OBJECT

private slots:
    void newModelHasTwentyEmptySlots() {
        ChartModel model;
        QCOMPARE(model.count(), 20);
        QCOMPARE(model.displayData().size(), 20);
        for (const ChartPoint &p : model.displayData()) {
            QCOMPARE(p.value, inf);
            QCOMPARE(p.height, 0.0);
            QCOMPARE(p.offset, 0.0);
        }
        QVERIFY(model.displayMin().isEmpty());
        QVERIFY(model.displayMid().isEmpty());
        QVERIFY(model.displayMax().isEmpty());
        QCOMPARE(model.chartOffsetY(), 0.0);
    }

    void labels_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("labels"); // min, mid, max
        QTest::newRow("single five") << QList<double>{5} << QStringList{"5", "5", "5"};
        QTest::newRow("zero then ten") << QList<double>{0, 10} << QStringList{"0", "5", "10"};
        QTest::newRow("across zero") << QList<double>{-10, 10} << QStringList{"-10", "0", "10"};
        QTest::newRow("fractions") << QList<double>{1.5, 3} << QStringList{"1.50", "2.25", "3.00"};
        QTest::newRow("negative fraction")
            << QList<double>{-1.5, 3} << QStringList{"-1.50", "0.75", "3.00"};
        // The ends are whole, so no decimals are shown and the midpoint 1.5 becomes "2". In the
        // next row 2.5 also becomes "2", as ties go to the even digit.
        QTest::newRow("whole ends, half midpoint rounds to even")
            << QList<double>{1, 2} << QStringList{"1", "2", "2"};
        QTest::newRow("midpoint 2.5 rounds to even")
            << QList<double>{2, 3} << QStringList{"2", "2", "3"};
        // One fractional end gives all three labels two decimals, hence "12.00". The minimum is
        // the value added last, so labels follow size, not order.
        QTest::newRow("tile values")
            << QList<double>{12, 7.5} << QStringList{"7.50", "9.75", "12.00"};
        QTest::newRow("infinity skipped") << QList<double>{4, inf, 8} << QStringList{"4", "6", "8"};
    }

    void labels() {
        QFETCH(QList<double>, values);
        QFETCH(QStringList, labels);
        ChartModel model;
        for (double v : values) {
            model.add(v);
        }
        // The parentheses around the braces keep the commas from splitting the list into separate
        // macro arguments.
        QCOMPARE(QStringList({model.displayMin(), model.displayMid(), model.displayMax()}), labels);
        QVERIFY(allFinite(model));
    }

    void firstValueAfterReset() {
        ChartModel model;
        model.add(5);
        // Once a value is present, empty slots are 0.01 high, not the 0 of a new model. The lone 5
        // has no range to scale by and gets height 1.
        QList<double> expected(19, 0.01);
        expected << 1;
        QCOMPARE(heights(model), expected);
        QCOMPARE(offsets(model), QList<double>(20, 0));
        QCOMPARE(model.chartOffsetY(), 0.0);
    }

    void zeroThenTen() {
        ChartModel model;
        model.add(0);
        model.add(10);
        const QList<double> h = heights(model);
        // The scale is 50 / 10 = 5. The minimum would come out as 0 and is raised to 1 so that it
        // stays visible.
        QCOMPARE(h.at(18), 1.0);
        QCOMPARE(h.at(19), 50.0);
        QCOMPARE(offsets(model), QList<double>(20, 0));
    }

    void valuesOnBothSidesOfZero() {
        ChartModel model;
        model.add(-10);
        model.add(10);
        const QList<double> h = heights(model);
        const QList<double> o = offsets(model);
        // The scale is 50 / 20 = 2.5, so both bars are 10 * 2.5 = 25 high. Slots share an offset
        // of min * scale = -25; a negative value adds its own -25, giving -50, and the chart
        // offset equals that lowest one.
        QCOMPARE(h.at(18), 25.0);
        QCOMPARE(h.at(19), 25.0);
        QCOMPARE(o.at(18), -50.0);
        QCOMPARE(o.at(19), -25.0);
        QCOMPARE(model.chartOffsetY(), -50.0);
        QCOMPARE(h.at(0), 0.01);
        QCOMPARE(o.at(0), -25.0);
    }

    void onlyNegativeValuesHangFromTheTop() {
        ChartModel model;
        model.add(-10);
        model.add(-20);
        const QList<double> h = heights(model);
        // scale 5: the largest (-10) is clamped to 1, the smallest spans the area.
        QCOMPARE(h.at(18), 1.0);
        QCOMPARE(h.at(19), 50.0);
        // The shared offset is -20 * 5 = -100, as the empty slot below shows. The values add -10 *
        // 5 and -20 * 5 to it, giving -150 and -200.
        QCOMPARE(model.displayData().at(18).offset, -150.0);
        QCOMPARE(model.displayData().at(19).offset, -200.0);
        QCOMPARE(model.displayData().at(0).offset, -100.0);
        QCOMPARE(model.chartOffsetY(), -200.0);
    }

    void allZero() {
        ChartModel model;
        model.add(0);
        model.add(0);
        // Zeros stay at height 0, unlike other equal values, which are raised to 1.
        QCOMPARE(heights(model).at(19), 0.0);
        QCOMPARE(heights(model).at(18), 0.0);
        QCOMPARE(offsets(model), QList<double>(20, 0));
        QCOMPARE(model.chartOffsetY(), 0.0);
        QCOMPARE(model.displayMid(), QStringLiteral("0"));
    }

    // Values that leave no range or no finite value at all must never put an infinite or NaN
    // height or offset into the chart.
    void degenerateValuesStayFinite_data() {
        QTest::addColumn<QList<double>>("values");
        const double nan = std::nan("");
        QTest::newRow("equal negatives") << QList<double>{-3, -3};
        QTest::newRow("equal positives") << QList<double>{7, 7};
        QTest::newRow("only infinity") << QList<double>{inf};
        QTest::newRow("only minus infinity") << QList<double>{-inf};
        QTest::newRow("only nan") << QList<double>{nan, nan};
        QTest::newRow("nan among negatives") << QList<double>{-4, nan, 2};
        QTest::newRow("minus infinity with negatives") << QList<double>{-inf, -1, 1};
        // Here max - min overflows to infinity. In the next row the range is finite, but min + max
        // would overflow.
        QTest::newRow("huge range") << QList<double>{-1.7e308, 1.7e308};
        QTest::newRow("huge negatives") << QList<double>{-1.7e308, -1.6e308};
    }

    void degenerateValuesStayFinite() {
        QFETCH(QList<double>, values);
        ChartModel model;
        for (double v : values) {
            model.add(v);
            // Checked after each add, since a later value could rescale the chart and hide a bad
            // state in between.
            QVERIFY(allFinite(model));
        }
        for (const ChartPoint &p : model.displayData()) {
            QVERIFY(p.height >= 0 && p.height <= 50);
        }
        model.add(5);
        QVERIFY(allFinite(model));
    }

    void laterFiniteValuesAfterNoFiniteOnes() {
        ChartModel model;
        // Comparisons with NaN are false, so a NaN kept as minimum or maximum would never be
        // replaced by the values that follow.
        model.add(std::nan(""));
        model.add(0);
        model.add(10);
        QCOMPARE(model.displayMax(), QStringLiteral("10"));
        QCOMPARE(model.displayData().last().height, 50.0);
    }

    void equalNegativeValuesLieFlat() {
        ChartModel model;
        model.add(-3);
        model.add(-3);
        QCOMPARE(heights(model).at(19), 1.0);
        // With no range there is no scale, so even negative values get no offset, unlike -10 and
        // -20 above.
        QCOMPARE(model.displayData().at(19).offset, 0.0);
        QCOMPARE(model.chartOffsetY(), 0.0);
        QCOMPARE(model.displayMin(), QStringLiteral("-3"));
    }

    void singleSlotKeepsOnlyTheNewest() {
        ChartModel model;
        model.setCount(1);
        model.reset();
        model.add(3);
        model.add(9);
        QCOMPARE(model.displayData().size(), 1);
        QCOMPARE(model.displayMin(), QStringLiteral("9"));
        QCOMPARE(model.displayMax(), QStringLiteral("9"));
        QCOMPARE(model.displayData().first().height, 1.0);
    }

    void resizeGrowsAtTheOldEndAndShrinksFromIt() {
        ChartModel model;
        for (int i = 1; i <= 20; ++i) {
            model.add(i);
        }
        const QList<double> before = heights(model);
        const QUuid newest = model.displayData().last().id;
        QSignalSpy published(&model, &ChartModel::displayDataChanged);
        model.setCount(25);
        model.resize();
        // One signal for each of the five slots added.
        QCOMPARE(published.count(), 5);
        QCOMPARE(model.displayData().size(), 25);
        QCOMPARE(model.displayData().first().value, inf);
        QCOMPARE(model.displayData().at(5).value, 1.0);
        // The old bars move up five places with their heights intact, as empty slots do not change
        // the range.
        QCOMPARE(heights(model).mid(5), before);
        QCOMPARE(model.displayData().last().id, newest);

        model.setCount(5);
        model.resize();
        QCOMPARE(model.displayData().size(), 5);
        QCOMPARE(model.displayData().first().value, 16.0);
        QCOMPARE(model.displayMax(), QStringLiteral("20"));
        // Shrinking does not rescale: 16 keeps the height it had in the range 1 to 20, where a
        // fresh scale over 16 to 20 would put it at 1.
        QCOMPARE(heights(model), before.mid(15));
    }

    void addKeepsSlotIdentities() {
        ChartModel model;
        QList<QUuid> ids;
        for (const ChartPoint &p : model.displayData()) {
            ids << p.id;
        }
        model.add(1);
        model.add(2);
        for (int i = 0; i < ids.size(); ++i) {
            // Values travel through the slots while the ids stay at their index.
            QCOMPARE(model.displayData().at(i).id, ids.at(i));
        }
    }

    void resetKeepsLabels() {
        ChartModel model;
        model.add(4);
        model.add(8);
        model.reset();
        QCOMPARE(model.displayData().size(), 20);
        QCOMPARE(model.displayData().last().value, inf);
        // The labels outlive the values they were computed from.
        QCOMPARE(model.displayMax(), QStringLiteral("8"));
    }

    void droppedMinimumRescalesEverything() {
        ChartModel model;
        model.setCount(3);
        model.reset();
        model.add(0);
        model.add(5);
        model.add(10);
        QCOMPARE(heights(model), QList<double>({1, 25, 50}));
        model.add(7.5);
        // The 0 has left the window, so the scale becomes 50 / 5 = 10 and 7.5 is drawn at 2.5 * 10
        // = 25. Its fraction does not bring decimals into the label, because the ends 5 and 10 are
        // whole.
        QCOMPARE(model.displayMin(), QStringLiteral("5"));
        QCOMPARE(heights(model), QList<double>({1, 50, 25}));
    }

    void countIsCappedWhenSet() {
        ChartModel model;
        model.setCount(1'000'000'000);
        // The limit applies in the setter itself, before any slots are made for the requested
        // count; values below 1 become 1.
        QCOMPARE(model.count(), ChartModel::maximumCount);
        model.setCount(0);
        QCOMPARE(model.count(), 1);
        model.setCount(-5);
        QCOMPARE(model.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ChartModelTest)
#include "chartmodel_test.moc"
