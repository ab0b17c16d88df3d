/*
 * Checks view transitions first as plain geometry and then as played by an overlay widget. For a
 * resting rectangle, a container, a time in milliseconds and a direction, true for arriving and
 * false for leaving, frame() gives a transform, a clip and an opacity. Arrivals end at rest and
 * removals start there. Most tests ask for chosen moments and so need no waiting; only the overlay
 * test runs in real time.
 */
#include "uikit/transitionoverlay.h"
#include "uikit/viewtransition.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

const QRectF container(0, 0, 800, 400);
// At rest the local corner (600, 300) lands on (700, 350) in the container.
const QRectF rect(100, 50, 600, 300);
const TransitionTiming timing = TransitionTiming::standard();

// Local points count from the view's own top left corner, and the transform takes them to the
// container's coordinates.
QPointF placed(const ViewTransition::Frame &frame, QPointF local) {
    return frame.transform.map(local);
}

} // namespace

class ViewTransitionTest : public QObject {
    Q_OBJECT

private slots:
    void everyEffectRestsInPlace_data() {
        QTest::addColumn<int>("effect");
        QTest::newRow("move") << int(ViewTransition::Effect::move);
        QTest::newRow("fade") << int(ViewTransition::Effect::fade);
        QTest::newRow("wipe") << int(ViewTransition::Effect::wipe);
        QTest::newRow("flip") << int(ViewTransition::Effect::flip);
        QTest::newRow("pop") << int(ViewTransition::Effect::pop);
        QTest::newRow("rotation") << int(ViewTransition::Effect::rotation);
    }

    void everyEffectRestsInPlace() {
        QFETCH(int, effect);
        const ViewTransition transition = make(ViewTransition::Effect(effect));
        // Arrived: exactly where the view stands, whole and opaque.
        const auto arrived = transition.frame(rect, container, 10000, true, timing);
        // 10000 ms is far past the end of the standard timing, so this also checks that a frame
        // asked for too late holds the final state.
        QCOMPARE(placed(arrived, {0, 0}), rect.topLeft());
        QCOMPARE(placed(arrived, {600, 300}), rect.bottomRight());
        QCOMPARE(arrived.opacity, 1.0);
        QCOMPARE(arrived.clip, QRectF(0, 0, 600, 300));
        // Not yet begun on removal: the same.
        const auto leaving = transition.frame(rect, container, 0, false, timing);
        QCOMPARE(placed(leaving, {0, 0}), rect.topLeft());
        QCOMPARE(leaving.opacity, 1.0);
        // Half way something shows that is not the resting picture.
        const auto half = transition.frame(rect, container, timing.totalMs() / 2.0, true, timing);
        // One difference is enough, because the effects work through different parts of the frame:
        // a fade changes only the opacity, a wipe only the clip.
        QVERIFY(placed(half, {0, 0}) != rect.topLeft() ||
                placed(half, {600, 300}) != rect.bottomRight() || half.opacity < 1 ||
                half.clip != QRectF(0, 0, 600, 300));
    }

    void moveComesFromItsAngleOutsideTheContainer_data() {
        QTest::addColumn<qreal>("angle");
        QTest::addColumn<QPointF>("direction");
        // Angles follow the screen, where y grows downwards, so -90 points up. The direction gives
        // only the signs expected of the shift.
        QTest::newRow("from above") << -90.0 << QPointF(0, -1);
        QTest::newRow("from below") << 90.0 << QPointF(0, 1);
        QTest::newRow("from the upper right") << -45.0 << QPointF(1, -1);
    }

    void moveComesFromItsAngleOutsideTheContainer() {
        QFETCH(qreal, angle);
        QFETCH(QPointF, direction);
        const auto start = ViewTransition::move(angle).frame(rect, container, 0, true, timing);
        const QRectF shown = start.transform.mapRect(QRectF(0, 0, 600, 300));
        // From above, a view 300 high with its top at 50 has to start at least 350 higher to be
        // out of sight.
        QVERIFY(!shown.intersects(container));
        const QPointF moved = shown.topLeft() - rect.topLeft();
        // For the vertical rows the expected x is 0 and so is the product; this check bears on the
        // diagonal row alone.
        QVERIFY(moved.x() * direction.x() >= 0);
        QVERIFY(moved.y() * direction.y() > 0);
    }

    void springOvershootsOnTheWayIn() {
        // A timing given through animated() takes the place of the one passed to frame() and
        // durationMs().
        const ViewTransition transition =
            ViewTransition::move(-90).animated(TransitionTiming::spring(SpringCurve(1, 140, 12)));
        // Holds the largest y, which is the lowest place on the screen. It starts far below zero
        // because the first positions are above the container and negative.
        qreal lowest = -1e9;
        for (int ms = 0; ms < 1500; ms += 5) {
            lowest = std::max(lowest, transition.frame(rect, container, ms, true, timing)
                                          .transform.map(QPointF(0, 0))
                                          .y());
        }
        // Coming down from above it passes its place a little before settling back.
        QVERIFY(lowest > rect.top() + 1);
        // The spring's own settling time decides the length, so a caller that waited only for the
        // standard total would cut it off.
        QVERIFY(transition.durationMs(timing) > timing.totalMs());
    }

    void delayHoldsTheViewAway() {
        const ViewTransition transition = ViewTransition::move(-45).animated(
            TransitionTiming::spring(SpringCurve(1, 170, 15)).delayed(200));
        // 150 ms is still inside the 200 ms delay, so the view has to be at its start, out of
        // sight, and not at rest.
        const auto waiting = transition.frame(rect, container, 150, true, timing);
        QVERIFY(!waiting.transform.mapRect(QRectF(0, 0, 600, 300)).intersects(container));
        // The delay is part of the duration.
        QVERIFY(transition.durationMs(timing) >= 200);
    }

    void wipeShowsFromItsEdge() {
        const auto gone =
            ViewTransition::wipe(Qt::RightEdge).frame(rect, container, 10000, false, timing);
        QVERIFY(gone.clip.isEmpty());
        const auto start =
            ViewTransition::wipe(Qt::RightEdge).frame(rect, container, 0, false, timing);
        QCOMPARE(start.clip, QRectF(0, 0, 600, 300));
        const auto middle = ViewTransition::wipe(Qt::RightEdge)
                                .frame(rect, container, timing.totalMs() / 2.0, false, timing);
        // The right side stays at 600 while the left side moves in from 0, so the view vanishes
        // towards its right edge.
        QCOMPARE(middle.clip.right(), 600.0);
        // An even pace would put the left side at 300 by now; the wide range leaves room for
        // easing.
        QVERIFY(middle.clip.left() > 100 && middle.clip.left() < 500);
    }

    void combinedPartsPlayTogether() {
        const ViewTransition transition =
            ViewTransition::rotation(90, 1, 0, 0, 1).combined(ViewTransition::fade());
        // Both parts are kept, and each leaves its mark on the one frame: the rotation on the
        // transform, the fade on the opacity.
        QCOMPARE(transition.parts().size(), 2);
        const auto gone = transition.frame(rect, container, 10000, false, timing);
        QCOMPARE(gone.opacity, 0.0);
        const auto middle =
            transition.frame(rect, container, timing.totalMs() / 2.0, false, timing);
        // Turned about the horizontal axis: narrower top to bottom, still full width.
        const QRectF shown = middle.transform.mapRect(QRectF(0, 0, 600, 300));
        // Below the resting height of 300 by a clear margin, so rounding alone cannot pass for a
        // turn.
        QVERIFY(shown.height() < 290);
        QVERIFY(middle.opacity > 0 && middle.opacity < 1);
    }

    void overlayPlaysAndFinishes() {
        // This widget hides the rectangle of the same name above for the rest of the test.
        QWidget container;
        container.resize(400, 300);
        TransitionOverlay overlay(&container);
        container.show();
        // Clicks during a transition must reach the views under the overlay.
        QVERIFY(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
        QPixmap picture(100, 50);
        picture.fill(Qt::red);
        QSignalSpy finished(&overlay, &TransitionOverlay::finished);
        // The same red picture is used twice: the upper layer fades in while the lower one flips
        // away.
        overlay.play({{picture, QRect(10, 10, 100, 50), ViewTransition::fade(), true},
                      {picture, QRect(10, 80, 100, 50), ViewTransition::flip(), false}},
                     timing);
        QVERIFY(overlay.isRunning());
        QVERIFY(overlay.isVisible());
        QCOMPARE(overlay.geometry(), container.rect());
        QImage frame(400, 300, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::white);
        QPainter painter(&frame);
        // Paints a chosen moment into an image, apart from the running clock, so the end state can
        // be checked without waiting for it.
        overlay.paintFrame(painter, 10000);
        painter.end();
        // (50, 30) is inside the layer that has arrived, so it is fully red. (50, 100) is inside
        // the one that has left, where the red must be gone.
        QCOMPARE(frame.pixelColor(50, 30), QColor(Qt::red));
        QVERIFY(frame.pixelColor(50, 100) != QColor(Qt::red));
        // Now the real run is awaited. After it the overlay is hidden and holds no layers, so no
        // old picture stays over the container.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!overlay.isVisible());
        QVERIFY(overlay.layers().isEmpty());
    }

private:
    // Gives one sample transition for each effect, with settings that visibly differ from rest
    // half way through.
    static ViewTransition make(ViewTransition::Effect effect) {
        switch (effect) {
        case ViewTransition::Effect::move:
            return ViewTransition::move(-90);
        case ViewTransition::Effect::fade:
            return ViewTransition::fade();
        case ViewTransition::Effect::wipe:
            return ViewTransition::wipe(Qt::RightEdge);
        case ViewTransition::Effect::flip:
            return ViewTransition::flip();
        case ViewTransition::Effect::pop:
            return ViewTransition::pop();
        case ViewTransition::Effect::rotation:
            return ViewTransition::rotation(90, 1, 0, 0, 1);
        }
        // Reached only by a value outside the enum. With no default label above, compilers can
        // warn when a new effect has no case.
        return ViewTransition::identity();
    }
};

QTEST_MAIN(ViewTransitionTest)
#include "viewtransition_test.moc"
