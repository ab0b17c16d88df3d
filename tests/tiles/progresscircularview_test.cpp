/*
 * Checks how a percent text held by a tile model becomes the fill and the label of a ring view. A
 * table gives texts to a model before the view is built and compares the parsed result; the other
 * tests change a live view and watch what it keeps, clears or delays. progress() is the value the
 * view has accepted, while shownProgress() may lag behind it, so the tests wait on the latter.
 */
#include "engine/tilemodel.h"
#include "tiles/progresscircularview.h"

#include <QTest>

namespace {

// A short limit keeps the waits brief in tests that do not measure the limit itself.
TileViewTiming fast() {
    TileViewTiming timing;
    timing.limitMs = 20;
    return timing;
}

} // namespace

class ProgressCircularViewTest : public QObject {
    Q_OBJECT

private slots:
    void values_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("label");
        QTest::newRow("45%") << "45%" << false << 0.45 << "45%";
        QTest::newRow("100%") << "100%" << false << 1.0 << "100%";
        QTest::newRow("250% fills") << "250%" << false << 1.0 << "100%";
        QTest::newRow("negative empties") << "-5%" << false << 0.0 << "0%";
        // A value half way between two whole percents gets the even one as its label: 12.5 gives
        // 12 and 13.5 gives 14. The progress itself is not rounded.
        QTest::newRow("12.5% to even") << "12.5%" << false << 0.125 << "12%";
        QTest::newRow("13.5% to even") << "13.5%" << false << 0.135 << "14%";
        QTest::newRow("nan") << "nan%" << false << 0.0 << "0%";
        QTest::newRow("infinity") << "inf%" << false << 1.0 << "100%";
        // From here on the text is not a number directly followed by a percent sign, so the view
        // stays empty. "-5%" and "nan%" above do parse: they show 0% too but do not count as
        // empty.
        QTest::newRow("no percent sign") << "45" << true << 0.0 << "0%";
        QTest::newRow("blank before number") << " 45%" << true << 0.0 << "0%";
        QTest::newRow("blank before sign") << "45 %" << true << 0.0 << "0%";
        QTest::newRow("sign alone") << "%" << true << 0.0 << "0%";
        QTest::newRow("letters") << "abc%" << true << 0.0 << "0%";
    }

    void values() {
        QFETCH(QString, text);
        QFETCH(bool, empty);
        QFETCH(double, progress);
        QFETCH(QString, label);
        TileModel model;
        model.setValue(text);
        ProgressCircularView view(&model, nullptr, fast());
        QCOMPARE(view.isEmpty(), empty);
        QCOMPARE(view.progress(), progress);
        QCOMPARE(view.labelText(), label);
    }

    // receive() hands the text straight to the view, so neither the model nor the limit plays a
    // part.
    void unusableValueKeepsWhatWasShown() {
        TileModel model;
        ProgressCircularView view(&model, nullptr, fast());
        view.receive("30%");
        view.receive("thirty");
        QCOMPARE(view.progress(), 0.3);
    }

    void resetEmptiesTheRingButKeepsIt() {
        TileModel model;
        model.setValue("80%");
        ProgressCircularView view(&model, nullptr, fast());
        model.setValue(QString());
        model.notifyReset();
        QCOMPARE(view.progress(), 0.0);
        QCOMPARE(view.labelText(), QStringLiteral("0%"));
        QVERIFY(!view.isEmpty());
        // QCOMPARE's tolerance for doubles is relative and vanishes at 0.0, so the shown value has
        // to land on exactly zero.
        QTRY_COMPARE_WITH_TIMEOUT(view.shownProgress(), 0.0, 5000);
        QTest::qWait(40);
        model.setValue("60%");
        QTRY_COMPARE_WITH_TIMEOUT(view.progress(), 0.6, 5000);
    }

    // The first value is taken at once; 20% and 70% then fall within the same 300 ms and only the
    // later one has to arrive.
    void valuesArriveAtTheLimit() {
        TileModel model;
        model.setValue("10%");
        TileViewTiming timing;
        timing.limitMs = 300;
        ProgressCircularView view(&model, nullptr, timing);
        QCOMPARE(view.progress(), 0.1);
        model.setValue("20%");
        model.setValue("70%");
        QCOMPARE(view.progress(), 0.1);
        QTRY_COMPARE_WITH_TIMEOUT(view.progress(), 0.7, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(view.shownProgress(), 0.7, 5000);
    }
};

QTEST_MAIN(ProgressCircularViewTest)
#include "progresscircularview_test.moc"
