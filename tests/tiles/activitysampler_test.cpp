/*
 * Checks how ActivitySampler turns a running total into a window of 20 samples. tick() takes the
 * new total, stores its increase over the previous one at index 19 and shifts older samples
 * towards index 0. Bars are scaled so that the largest sample in the window is 30 high. The
 * remembered total links one tick to the next, so the order of the calls decides the results.
 */
#include "tiles/activitysampler.h"

#include <QTest>

namespace {

QList<qint64> samples(const ActivitySampler &s) {
    QList<qint64> result;
    for (const IntPoint &p : s.displayData()) {
        result << p.value;
    }
    return result;
}

QList<double> bars(const ActivitySampler &s) {
    QList<double> result;
    for (const ValuePoint &p : s.displayHeights()) {
        result << p.value;
    }
    return result;
}

} // namespace

class ActivitySamplerTest : public QObject {
    Q_OBJECT

private slots:
    void quietTicksStayZero() {
        ActivitySampler sampler;
        sampler.tick(0);
        sampler.tick(0);
        QCOMPARE(samples(sampler), QList<qint64>(20, 0));
        // With a maximum of 0 there is nothing to scale by; the bars must be 0, not the NaN that 0
        // / 0 would give.
        QCOMPARE(bars(sampler), QList<double>(20, 0));
        QCOMPARE(sampler.max(), 0.0);
    }

    void newestSampleIsTheLargestThenShifts() {
        ActivitySampler sampler;
        sampler.tick(0);
        sampler.tick(3);
        QCOMPARE(samples(sampler).last(), 3);
        QCOMPARE(sampler.max(), 3.0);
        QCOMPARE(bars(sampler).last(), 30.0);
        sampler.tick(3);
        QCOMPARE(samples(sampler).at(18), 3);
        QCOMPARE(samples(sampler).at(19), 0);
        QCOMPARE(bars(sampler).at(18), 30.0);
    }

    void burstDominatesUntilItLeavesTheWindow() {
        ActivitySampler sampler;
        qint64 count = 100;
        sampler.tick(count);
        for (int i = 0; i < 19; ++i) {
            count += 10;
            sampler.tick(count);
            // The burst of 100 is still the maximum, so a sample of 10 is drawn as 10 / 100 * 30 =
            // 3. After 19 rounds the burst has reached index 0.
            QCOMPARE(bars(sampler).last(), 3.0);
        }
        QCOMPARE(bars(sampler).first(), 30.0);
        // This tick pushes the burst out. The maximum drops to 10, and the twenty equal samples
        // are redrawn at full height.
        count += 10;
        sampler.tick(count);
        QCOMPARE(bars(sampler), QList<double>(20, 30.0));
    }

    void firstSampleCountsEverythingSoFar() {
        ActivitySampler sampler;
        sampler.tick(500);
        QCOMPARE(samples(sampler).last(), 500);
    }

    void resetZeroesSamplesAndCountButKeepsBars() {
        ActivitySampler sampler;
        sampler.tick(8);
        sampler.reset();
        QCOMPARE(samples(sampler), QList<qint64>(20, 0));
        QCOMPARE(sampler.lastCount(), 0);
        // reset() leaves the bars as they were, so they disagree with the zeroed samples here.
        QCOMPARE(bars(sampler).last(), 30.0);
        sampler.tick(4);
        // Had the remembered total stayed at 8, a total of 4 would count as a fall and give 0.
        QCOMPARE(samples(sampler).last(), 4);
    }

    void fallingCountGivesAnEmptySample() {
        ActivitySampler sampler;
        sampler.tick(50);
        sampler.tick(2);
        QCOMPARE(samples(sampler).last(), 0);
        // The lower total becomes the new base even though the sample was held at 0 instead of
        // -48.
        QCOMPARE(sampler.lastCount(), 2);
    }

    void samplesKeepTheirIdentities() {
        ActivitySampler sampler;
        const QUuid first = sampler.displayData().first().id;
        sampler.tick(5);
        QCOMPARE(sampler.displayData().first().id, first);
    }
};

QTEST_GUILESS_MAIN(ActivitySamplerTest)
#include "activitysampler_test.moc"
