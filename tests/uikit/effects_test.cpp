/*
 * Checks a hop animation, an easing curve, a perspective flip and a slider by running them and
 * reading back what they report. The two hop tests gather the offsets that JumpEffect sends while
 * it plays, so they need a running event loop and wait for the hop to end. The others call and
 * compare at once.
 */
#include "tiles/gradientslider.h"
#include "uikit/effects.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>

class EffectsTest : public QObject {
    Q_OBJECT

private slots:
    void jumpHopsAndLandsAtRest() {
        JumpEffect jump(3);
        // Up is negative, so the smallest offset is the top of the hop.
        qreal lowest = 0;
        connect(&jump, &JumpEffect::offsetChanged, &jump,
                [&](qreal offset) { lowest = std::min(lowest, offset); });
        jump.play();
        QVERIFY(jump.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!jump.isRunning(), 5000);
        QCOMPARE(jump.offset(), 0.0);
        // The reported offsets are samples and need not include exactly -3, so passing half the
        // height is enough; going above the full height is not allowed.
        QVERIFY(lowest < -1.5);
        QVERIFY(lowest >= -3.0);
        QCOMPARE(jump.playCount(), 1);
    }

    void steppedJumpMovesInWholeStepsAndLands_data() {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("step");
        QTest::newRow("3 points at one pixel a point") << 3.0 << 1.0;
        QTest::newRow("3 points at two pixels a point") << 3.0 << 0.5;
        QTest::newRow("5 points at one pixel a point") << 5.0 << 1.0;
    }

    void steppedJumpMovesInWholeStepsAndLands() {
        QFETCH(qreal, height);
        QFETCH(qreal, step);
        JumpEffect jump(height);
        jump.setStep(step);
        QList<qreal> offsets;
        // Run by an event loop, not by polling: a poll that sleeps between looks would see
        // the steps late, and late steps skip levels.
        QEventLoop loop;
        // The first offset of 0 counts as the landing and ends the loop, so a hop that reported
        // its starting rest would stop here with too few offsets.
        connect(&jump, &JumpEffect::offsetChanged, &jump, [&](qreal offset) {
            offsets << offset;
            if (offset == 0) {
                loop.quit();
            }
        });
        jump.play();
        QVERIFY(jump.isRunning());
        // A hop that never lands would keep the loop running for good; after five seconds it is
        // left and the checks below fail instead.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        // At rest now; the hop's time still runs out.
        QTRY_VERIFY_WITH_TIMEOUT(!jump.isRunning(), 5000);
        QCOMPARE(jump.offset(), 0.0);
        // Up one step at a time to the top, and back down the same way to rest.
        const int levels = int(std::round(height / step));
        QCOMPARE(offsets.size(), 2 * levels);
        for (qsizetype i = 0; i < offsets.size(); ++i) {
            // For 3 levels, i from 0 to 5 gives the levels 1, 2, 3, 2, 1, 0: the top comes once
            // and rest only at the end.
            const qsizetype level = i < levels ? i + 1 : 2 * levels - 1 - i;
            QCOMPARE(offsets.at(i), -qreal(level) * step);
        }
    }

    void exponentialEaseOutStartsFast() {
        const QEasingCurve curve = Effects::exponentialEaseOut();
        QVERIFY(curve.valueForProgress(0.1) > 0.4);
        QCOMPARE(curve.valueForProgress(1.0), 1.0);
    }

    void flipIsPerspective() {
        const QRectF rect(0, 0, 200, 100);
        QVERIFY(Effects::flipTransform(0, rect).isIdentity());
        const QTransform half = Effects::flipTransform(60, rect);
        QCOMPARE(half.map(rect.center()), rect.center());
        // Turned about the vertical axis: one edge comes nearer and looks taller than the other.
        const qreal left = half.map(QLineF(0, 0, 0, 100)).length();
        const qreal right = half.map(QLineF(200, 0, 200, 100)).length();
        QVERIFY(std::abs(left - right) > 1);
    }

    void sliderClickMovesToThePointer() {
        GradientSlider slider;
        slider.setRange(5, 50);
        slider.resize(200, 10);
        // Starting at 20, inside the range, makes both clicks real changes, 20 to 5 and 5 to 50,
        // hence two signals.
        slider.setValue(20);
        QSignalSpy changed(&slider, &QAbstractSlider::valueChanged);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(int(slider.trackRect().left()), 5));
        QCOMPARE(slider.value(), 5);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(199, 5));
        QCOMPARE(slider.value(), 50);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(slider.thumbRect().size(), QSizeF(16, 12));
    }
};

QTEST_MAIN(EffectsTest)
#include "effects_test.moc"
