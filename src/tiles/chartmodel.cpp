/*
 * Keeps a sliding window of values and works out bar geometry and scale labels for it. A call to
 * add shifts the window, finds the smallest and largest finite value, and from these fills the
 * labels, heights, offsets and chart offset in that order. Slots without a finite value take no
 * part in the scale. The label signals fire before the heights are redone; displayDataChanged ends
 * the call, so its listeners see finished geometry.
 */
#include "tiles/chartmodel.h"

#include "tiles/numberformat.h"

#include <algorithm>
#include <cmath>

namespace {

double clampHeight(double y) {
    // The negated comparison sends NaN to 1 as well.
    if (!(y >= 1)) {
        return 1;
    }
    return y >= ChartModel::barAreaHeight ? ChartModel::barAreaHeight : y;
}

bool isWhole(double x) {
    return x == std::trunc(x);
}

} // namespace

ChartModel::ChartModel(QObject *parent)
    : QObject(parent) {
    reset();
}

void ChartModel::setCount(qint64 count) {
    // Clamped while still 64 bits wide, so a huge count cannot wrap when narrowed to int.
    m_count = int(std::clamp<qint64>(count, 1, maximumCount));
}

void ChartModel::reset() {
    m_displayData = QList<ChartPoint>(m_count);
    emit displayDataChanged();
}

void ChartModel::resize() {
    while (m_displayData.size() < m_count) {
        m_displayData.prepend(ChartPoint());
        emit displayDataChanged();
    }
    while (m_displayData.size() > m_count) {
        m_displayData.removeFirst();
        emit displayDataChanged();
    }
}

void ChartModel::add(double value) {
    if (m_displayData.isEmpty()) {
        resize();
    }
    const qsizetype n = m_displayData.size();
    for (qsizetype i = 1; i < n; ++i) {
        // Values move while the points stay, so each slot keeps its id.
        m_displayData[i - 1].value = m_displayData[i].value;
    }
    m_displayData[n - 1].value = value;

    bool anyFinite = false;
    double lo = 0;
    double hi = 0;
    for (const ChartPoint &point : std::as_const(m_displayData)) {
        if (!std::isfinite(point.value)) {
            continue;
        }
        lo = anyFinite ? std::min(lo, point.value) : point.value;
        hi = anyFinite ? std::max(hi, point.value) : point.value;
        anyFinite = true;
    }

    if (!anyFinite) {
        // Nothing to scale by: keep the last labels and lay every slot flat at the baseline.
        for (ChartPoint &point : m_displayData) {
            point.height = 0.01;
            point.offset = 0;
        }
        m_chartOffsetY = 0;
        emit chartOffsetYChanged(m_chartOffsetY);
        emit displayDataChanged();
        return;
    }

    double mid = (lo + hi) * 0.5;
    if (!std::isfinite(mid)) {
        // The sum of two huge values can overflow to infinity; halving each one first keeps the
        // middle finite.
        mid = lo * 0.5 + hi * 0.5;
    }
    const int decimals = isWhole(lo) && isWhole(hi) ? 0 : 2;
    m_displayMin = NumberFormat::fixed(lo, decimals);
    emit displayMinChanged(m_displayMin);
    m_displayMid = NumberFormat::fixed(mid, decimals);
    emit displayMidChanged(m_displayMid);
    m_displayMax = NumberFormat::fixed(hi, decimals);
    emit displayMaxChanged(m_displayMax);

    // An empty range (all finite values equal) has no scale; every case below that would
    // divide by it is decided before the scale is used.
    const bool emptyRange = !(hi > lo);
    const double scale = emptyRange ? 0 : barAreaHeight / (hi - lo);

    const auto offsetFor = [&](double x) -> double {
        if (lo > 0 || lo == 0 || emptyRange) {
            return 0;
        }
        const double offset = x >= 0 ? lo * scale : (lo + x) * scale;
        // The sum lo + x can overflow where the scaled parts do not: with lo and x both -1.2e308
        // and hi 0, this gives -50 - 50 = -100.
        return std::isfinite(offset) ? offset : lo * scale + x * scale;
    };

    for (ChartPoint &point : m_displayData) {
        const double x = point.value;
        if (!std::isfinite(x)) {
            // NaN and -infinity take the offset of a non-negative value, like +infinity, so
            // every offset stays finite.
            point.height = 0.01;
            point.offset = offsetFor(0);
            continue;
        }
        if (lo == 0 && hi == 0) {
            point.height = 0;
            point.offset = 0;
            continue;
        }
        if (emptyRange) {
            point.height = 1;
        } else if (lo >= 0) {
            // Values 10, 20 and 30 have scale 2.5 and give heights 1, 25 and 50; the smallest
            // keeps a visible sliver.
            point.height = x == lo ? 1 : clampHeight(scale * (x - lo));
        } else if (hi >= 0) {
            // With lo -10 and hi 30 the scale is 1.25: the value 30 gets height 37.5 and offset
            // -12.5, the value -10 gets height 12.5 and offset -25.
            point.height = clampHeight(scale * std::abs(x));
        } else {
            // All values are negative, so height is the distance below the largest: for -30 and
            // -10 the heights are 50 and 1.
            point.height = clampHeight(scale * (hi - x));
        }
        point.offset = offsetFor(x);
        if (!std::isfinite(point.offset)) {
            point.offset = 0;
        }
    }

    // The chart moves by its lowest slot offset, -25 in the mixed example above, and by nothing
    // when no value is negative.
    double offsetY = 0;
    if (lo < 0) {
        offsetY = m_displayData.first().offset;
        for (const ChartPoint &point : std::as_const(m_displayData)) {
            offsetY = std::min(offsetY, point.offset);
        }
    }
    m_chartOffsetY = offsetY;
    emit chartOffsetYChanged(m_chartOffsetY);
    emit displayDataChanged();
}
