/*
 * Checks how a text view follows its model's value: at once when built, then no faster than its
 * redraw limit, with a placeholder for an empty value and a hop for each changed text. Tests pass
 * a short limit where they wait for an update and a long one where a burst must fit inside it.
 */
#include "engine/tilemodel.h"
#include "tiles/textview.h"
#include "uikit/effects.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Changes the redraw limit only; the other timing fields keep their defaults.
TileViewTiming limit(int ms) {
    TileViewTiming timing;
    timing.limitMs = ms;
    return timing;
}

} // namespace

class TextViewTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheCurrentValueAtOnce() {
        TileModel model;
        model.setValue("42 °C");
        TextView view(&model, nullptr, limit(200));
        QCOMPARE(view.displayText(), QStringLiteral("42 °C"));
    }

    void burstChangesTheTextAtMostTwice() {
        TileModel model;
        TextView view(&model, nullptr, limit(200));
        QStringList shown;
        QElapsedTimer clock;
        clock.start();
        // The loop never returns to the event loop, so no timer can fire inside it. The last
        // value, 99, is delivered while the polling check below processes events.
        for (int i = 0; i < 100; ++i) {
            model.setValue(QString::number(i));
            if (shown.isEmpty() || shown.last() != view.displayText()) {
                shown << view.displayText();
            }
        }
        QVERIFY(clock.elapsed() < 200 || shown.size() <= 2);
        QTRY_COMPARE_WITH_TIMEOUT(view.displayText(), QStringLiteral("99"), 5000);
        QVERIFY(shown.size() <= 2);
    }

    void emptyValueShowsThePlaceholder() {
        TileModel model;
        model.setValue(QString());
        TextView view(&model, nullptr, limit(20));
        QVERIFY(view.showsPlaceholder());
    }

    void resetShowsThePlaceholderWithinTheLimit() {
        TileModel model;
        model.setValue("7");
        TextView view(&model, nullptr, limit(20));
        model.setUpdatesCount(0);
        model.setValue(QString());
        QTRY_VERIFY_WITH_TIMEOUT(view.showsPlaceholder(), 5000);
    }

    void sameValueDoesNotJump() {
        TileModel model;
        model.setValue("A");
        TextView view(&model, nullptr, limit(20));
        // The hop plays only where it can be seen.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        model.setValue("B");
        QTRY_COMPARE_WITH_TIMEOUT(view.jump()->playCount(), 1, 5000);
        model.setValue("A");
        QTRY_COMPARE_WITH_TIMEOUT(view.jump()->playCount(), 2, 5000);
        model.setValue("A");
        // Five times the 20 ms limit, so an unwanted hop would have started and been counted
        // before the check.
        QTest::qWait(100);
        model.setValue("A");
        QTest::qWait(100);
        QCOMPARE(view.jump()->playCount(), 2);
        model.setValue("B");
        QTRY_COMPARE_WITH_TIMEOUT(view.jump()->playCount(), 3, 5000);
    }
};

QTEST_MAIN(TextViewTest)
#include "textview_test.moc"
