/*
 * Checks the caption of a tile, which cycles through an update count, an optional heading and a
 * rate per second. Kinds change by a click, by cycleKind() or through the kind imposed on the
 * model, and the caption then picks its text, its opacity and whether the rate timer runs. The
 * rate is the difference between the model's update count and the count noted at the last tick, so
 * most tests call rateTick() by hand to decide when a second has passed.
 */
#include "engine/tilemodel.h"
#include "tiles/tileheadlineview.h"

#include <QTest>

namespace {

// Ticks are driven by hand; a long interval keeps the real timers out of the way.
TileViewTiming manualTicks() {
    TileViewTiming timing;
    timing.limitMs = 20;
    // One hour, far longer than a test runs.
    timing.tickMs = 3'600'000;
    return timing;
}

// Lists the kind after each step; the kind before the first step is not included.
QList<HeadlineKind> clickThrough(TileHeadlineView &caption, int clicks) {
    QList<HeadlineKind> kinds;
    for (int i = 0; i < clicks; ++i) {
        caption.cycleKind();
        kinds << caption.kind();
    }
    return kinds;
}

} // namespace

class TileHeadlineViewTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheCurrentCaption() {
        TileModel model;
        model.setValue("1");
        TileHeadlineView caption(&model, nullptr, manualTicks());
        QCOMPARE(caption.kind(), HeadlineKind::updates);
        QCOMPARE(caption.displayText(), model.headline());
        QCOMPARE(caption.opacity(), 0.8);
        QCOMPARE(caption.color(), QColor(Qt::white));
        // The timer runs just while the rate is on show, so a caption in another kind causes no
        // periodic work.
        QVERIFY(!caption.isRateTimerRunning());
    }

    // Without a headline on the model the cycle has two stops, updates and rate.
    void handMadeTileSkipsTheHeading() {
        TileModel model;
        TileHeadlineView caption(&model, nullptr, manualTicks());
        QCOMPARE(clickThrough(caption, 1), QList<HeadlineKind>{HeadlineKind::rate});
        QCOMPARE(caption.opacity(), 1.0);
        QCOMPARE(caption.displayText(), QStringLiteral("Logs/s: 0.00"));
        QVERIFY(caption.isRateTimerRunning());
        QCOMPARE(clickThrough(caption, 1), QList<HeadlineKind>{HeadlineKind::updates});
        QCOMPARE(caption.opacity(), 0.8);
        QVERIFY(!caption.isRateTimerRunning());
    }

    void autoCapturedTileCyclesThroughItsHeading() {
        TileModel model;
        model.setAutoCaptureHeadline(QStringLiteral("Temperature"));
        TileHeadlineView caption(&model, nullptr, manualTicks());
        // The widget is never shown or laid out, so it gets a size by hand; mouseClick aims at its
        // centre.
        caption.resize(200, 20);
        QTest::mouseClick(&caption, Qt::LeftButton);
        QCOMPARE(caption.kind(), HeadlineKind::headlineText);
        QCOMPARE(caption.displayText(), QStringLiteral("Temperature"));
        QCOMPARE(caption.opacity(), 1.0);
        QTest::mouseClick(&caption, Qt::LeftButton);
        QCOMPARE(caption.kind(), HeadlineKind::rate);
        QTest::mouseClick(&caption, Qt::LeftButton);
        QCOMPARE(caption.kind(), HeadlineKind::updates);
        QCOMPARE(caption.opacity(), 0.8);
    }

    // Cycling would skip the heading on this tile, but an imposed kind is taken as it is. The
    // caption then shows a fallback text in the dimmer 0.8 instead of 1.0.
    void imposedHeadingWithoutOneSaysSo() {
        TileModel model;
        TileHeadlineView caption(&model, nullptr, manualTicks());
        model.setExternallySetKind(HeadlineKind::headlineText);
        QCOMPARE(caption.kind(), HeadlineKind::headlineText);
        QCOMPARE(caption.displayText(), QStringLiteral("No auto capture"));
        QCOMPARE(caption.opacity(), 0.8);
    }

    void rateCountsTheLastSecond() {
        TileModel model;
        for (int i = 0; i < 120; ++i) {
            model.setValue(QString::number(i));
        }
        TileHeadlineView caption(&model, nullptr, manualTicks());
        caption.cycleKind();
        // Entering the rate kind notes the current count, so the 120 earlier values do not appear
        // as a burst: the next tick computes 127 - 120 = 7.
        QCOMPARE(caption.lastCount(), 120);
        for (int i = 0; i < 7; ++i) {
            model.setValue(QStringLiteral("x"));
        }
        caption.rateTick();
        QCOMPARE(caption.displayText(), QStringLiteral("Logs/s: 7.00"));
        // Nothing arrived since the previous tick, so the difference is 0.
        caption.rateTick();
        QCOMPARE(caption.displayText(), QStringLiteral("Logs/s: 0.00"));
    }

    void rateKeepsItsLastValueWhenLeftAndEntered() {
        TileModel model;
        TileHeadlineView caption(&model, nullptr, manualTicks());
        caption.cycleKind();
        model.setValue("a");
        model.setValue("b");
        caption.rateTick();
        // Two steps leave the rate and return to it, as there is no heading in between. The old
        // rate stays up until the next tick instead of dropping to 0.00.
        caption.cycleKind();
        caption.cycleKind();
        QCOMPARE(caption.kind(), HeadlineKind::rate);
        QCOMPARE(caption.displayText(), QStringLiteral("Logs/s: 2.00"));
    }

    void resetCountBetweenTicksIsNotNegative() {
        TileModel model;
        for (int i = 0; i < 10; ++i) {
            model.setValue("v");
        }
        TileHeadlineView caption(&model, nullptr, manualTicks());
        caption.cycleKind();
        // The count noted on entry is 10, and after the reset one value brings it to 1. The plain
        // difference would be -9; the expected rate is the 1 value counted since the reset.
        model.setUpdatesCount(0);
        model.setValue(QString());
        caption.rateTick();
        QCOMPARE(caption.rate(), 1.0);
    }

    void repeatedImposedKindChangesNothing() {
        TileModel model;
        TileHeadlineView caption(&model, nullptr, manualTicks());
        model.setExternallySetKind(HeadlineKind::rate);
        QCOMPARE(caption.kind(), HeadlineKind::rate);
        caption.cycleKind();
        QCOMPARE(caption.kind(), HeadlineKind::updates);
        // The model already holds this kind, so setting it again must not undo the user's own
        // choice.
        model.setExternallySetKind(HeadlineKind::rate);
        QCOMPARE(caption.kind(), HeadlineKind::updates);
    }

    // The caption reacts to changes of the imposed kind and does not read the one already set when
    // it is built.
    void existingImposedKindDoesNotApplyAtStart() {
        TileModel model;
        model.setExternallySetKind(HeadlineKind::rate);
        TileHeadlineView caption(&model, nullptr, manualTicks());
        QCOMPARE(caption.kind(), HeadlineKind::updates);
        QVERIFY(!caption.isRateTimerRunning());
    }

    void busyTileIsShownAtTheLimit() {
        TileModel model;
        TileHeadlineView caption(&model, nullptr, manualTicks());
        model.setValue("first");
        const QString first = caption.displayText();
        for (int i = 0; i < 50; ++i) {
            model.setValue("more");
        }
        // The 50 later values fall within the limit, so the text is still the first one; the final
        // count must follow without another value.
        QCOMPARE(caption.displayText(), first);
        QTRY_COMPARE_WITH_TIMEOUT(caption.displayText(), model.headline(), 5000);
    }

    void headingChangeIsShownInTheHeadingKind() {
        TileModel model;
        model.setAutoCaptureHeadline(QStringLiteral("Old"));
        TileHeadlineView caption(&model, nullptr, manualTicks());
        caption.cycleKind();
        model.setAutoCaptureHeadline(QStringLiteral("New"));
        // Compared without waiting: a new heading is not held back by the limit.
        QCOMPARE(caption.displayText(), QStringLiteral("New"));
    }

    void rateTimerTicksOnItsOwn() {
        TileModel model;
        TileViewTiming timing;
        timing.tickMs = 30;
        TileHeadlineView caption(&model, nullptr, timing);
        caption.cycleKind();
        model.setValue("a");
        // The first tick takes the count; later ones find no new values.
        QTRY_COMPARE_WITH_TIMEOUT(caption.lastCount(), 1, 5000);
    }
};

QTEST_MAIN(TileHeadlineViewTest)
#include "tileheadlineview_test.moc"
