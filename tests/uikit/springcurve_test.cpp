/*
 * Checks the spring motion by its general shape, by the textbook formula for its first peak and by
 * its answer to unusable input. Each test builds a SpringCurve from mass, stiffness, damping and
 * perhaps a starting velocity, then reads value(), which goes from 0 to a rest at 1, and
 * settlingDuration(). It is plain arithmetic, so no GUI application is started.
 */
#include "uikit/springcurve.h"

#include <QTest>

#include <cmath>

class SpringCurveTest : public QObject {
    Q_OBJECT

private slots:
    void startsAtZeroAndSettlesAtOne_data() {
        QTest::addColumn<double>("mass");
        QTest::addColumn<double>("stiffness");
        QTest::addColumn<double>("damping");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<bool>("overshoots");
        // The damping ratio is c / (2 * sqrt(k * m)): 12 / (2 * sqrt(140)) is about 0.51 here, and
        // the rows below give about 0.58, 1, 3 and 0.29. Only a ratio under 1 swings past the
        // target.
        QTest::newRow("logging step") << 1.0 << 140.0 << 12.0 << 0.0 << true;
        QTest::newRow("running step") << 1.0 << 170.0 << 15.0 << 0.0 << true;
        QTest::newRow("critically damped") << 1.0 << 100.0 << 20.0 << 0.0 << false;
        QTest::newRow("overdamped") << 1.0 << 100.0 << 60.0 << 0.0 << false;
        QTest::newRow("heavy and pushed") << 3.0 << 140.0 << 12.0 << 4.0 << true;
    }

    void startsAtZeroAndSettlesAtOne() {
        QFETCH(double, mass);
        QFETCH(double, stiffness);
        QFETCH(double, damping);
        QFETCH(double, velocity);
        QFETCH(bool, overshoots);
        const SpringCurve spring(mass, stiffness, damping, velocity);
        QCOMPARE(spring.value(0), 0.0);
        const double settled = spring.settlingDuration();
        QVERIFY(settled > 0.05);
        QVERIFY(settled < 10);
        // Once settled, the curve must stay within 0.001 of rest, not just cross it; a duration
        // taken at a crossing of 1 would fail here.
        for (double t = settled; t < settled + 2; t += 0.01) {
            QVERIFY2(std::abs(spring.value(t) - 1) <= 0.001, qPrintable(QString::number(t)));
        }
        double highest = 0;
        for (double t = 0; t < settled; t += 0.001) {
            highest = std::max(highest, spring.value(t));
        }
        // The limit is the settling tolerance, so a rounding error just above 1 does not count as
        // an overshoot.
        QCOMPARE(highest > 1.001, overshoots);
        QCOMPARE(spring.dampingRatio() < 1, overshoots || velocity > 0);
    }

    void matchesTheUnderdampedMotion() {
        // m = 1, k = 140, c = 12: omega = sqrt(140), zeta = 6 / sqrt(140); the first peak comes
        // at pi / omega_d and overshoots by exp(-zeta * pi / sqrt(1 - zeta^2)).
        const SpringCurve spring(1, 140, 12);
        const double omega = std::sqrt(140.0);
        const double zeta = 6 / omega;
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        // In numbers: omega_d is sqrt(104), about 10.2, so the peak comes at about 0.308 with a
        // value of about 1.157.
        const double peak = M_PI / omegaD;
        QVERIFY(std::abs(spring.value(peak) -
                         (1 + std::exp(-zeta * M_PI / std::sqrt(1 - zeta * zeta)))) < 1e-9);
        // Lower values on both sides show that this is the top of the curve and not merely a point
        // with the right height.
        QVERIFY(spring.value(peak - 0.02) < spring.value(peak));
        QVERIFY(spring.value(peak + 0.02) < spring.value(peak));
    }

    void degenerateSpringsJumpToRest_data() {
        QTest::addColumn<double>("mass");
        QTest::addColumn<double>("stiffness");
        QTest::newRow("no mass") << 0.0 << 140.0;
        QTest::newRow("no stiffness") << 1.0 << 0.0;
        QTest::newRow("negative") << -1.0 << 140.0;
        // NaN makes every ordered comparison false, so a guard written as stiffness <= 0 would let
        // it through.
        QTest::newRow("not a number") << 1.0 << std::nan("");
    }

    void degenerateSpringsJumpToRest() {
        QFETCH(double, mass);
        QFETCH(double, stiffness);
        const SpringCurve spring(mass, stiffness, 12);
        QCOMPARE(spring.value(0.1), 1.0);
        QCOMPARE(spring.settlingDuration(), 0.0);
    }
};

QTEST_GUILESS_MAIN(SpringCurveTest)
#include "springcurve_test.moc"
