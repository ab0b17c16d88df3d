// Busy tiles on screen: fed 10 000 values a second, each view changes what it shows at most
// once per redraw interval (0.2 s), redraws no more often than those changes and their
// animations need, and shows the last value once the burst ends.
#include "engine/tilemodel.h"
#include "tiles/progresscircularview.h"
#include "tiles/textview.h"
#include "tiles/tileheadlineview.h"
#include "tiles/toggleview.h"
#include "uikit/effects.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

enum class Kind { text, caption, progress, toggle };

// Records each paint event of a widget with what the widget showed at that moment.
class PaintProbe final : public QObject {
public:
    PaintProbe(QWidget *widget, std::function<QString()> shown)
        : m_widget(widget)
        , m_shown(std::move(shown)) {
        widget->installEventFilter(this);
        m_clock.start();
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            paints.append({m_clock.elapsed(), m_shown(),
                           static_cast<QPaintEvent *>(event)->region().boundingRect()});
        }
        return false;
    }

    struct Paint {
        qint64 atMs;
        QString shown;
        QRect area;
    };
    QList<Paint> paints;

    // How often what is shown changed in the paints up to `untilMs`.
    int changesUntil(qint64 untilMs) const {
        int changes = 0;
        QString last = m_before;
        for (const Paint &paint : paints) {
            if (paint.atMs <= untilMs && paint.shown != last) {
                ++changes;
                last = paint.shown;
            }
        }
        return changes;
    }
    int paintsUntil(qint64 untilMs) const {
        return int(std::count_if(paints.cbegin(), paints.cend(),
                                 [untilMs](const Paint &paint) { return paint.atMs <= untilMs; }));
    }
    qint64 elapsed() const { return m_clock.elapsed(); }
    void setShownBefore(const QString &shown) { m_before = shown; }

private:
    QWidget *m_widget;
    std::function<QString()> m_shown;
    QElapsedTimer m_clock;
    QString m_before;
};

QString valueFor(Kind kind, int i) {
    switch (kind) {
    case Kind::text:
    case Kind::caption:
        return QString::number(51234 + i);
    case Kind::progress:
        return QString::number(i % 101) + QLatin1Char('%');
    case Kind::toggle:
        // On and off every 70 ms, so that the values of successive intervals differ.
        return (i / 700) % 2 ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

struct Subject {
    std::unique_ptr<QWidget> view;
    std::function<QString()> shown;
};

Subject make(Kind kind, TileModel *model) {
    Subject subject;
    switch (kind) {
    case Kind::text: {
        auto *view = new TextView(model);
        subject.shown = [view] {
            return view->displayText();
        };
        subject.view.reset(view);
        break;
    }
    case Kind::caption: {
        auto *view = new TileHeadlineView(model);
        subject.shown = [view] {
            return view->displayText();
        };
        subject.view.reset(view);
        break;
    }
    case Kind::progress: {
        auto *view = new ProgressCircularView(model);
        subject.shown = [view] {
            return view->isEmpty() ? QString() : view->labelText();
        };
        subject.view.reset(view);
        break;
    }
    case Kind::toggle: {
        auto *view = new ToggleView(model);
        subject.shown = [view] {
            return view->value() ? QStringLiteral("on") : QStringLiteral("off");
        };
        subject.view.reset(view);
        break;
    }
    }
    return subject;
}

// What the view shows for the last value of a burst whose last value is `last`.
QString shownFor(Kind kind, TileModel &model, const QString &last) {
    switch (kind) {
    case Kind::text:
        return last;
    case Kind::caption:
        return model.headline();
    case Kind::progress:
        return last;
    case Kind::toggle:
        return ToggleView::isOn(last) ? QStringLiteral("on") : QStringLiteral("off");
    }
    return {};
}

} // namespace

class TileRedrawTest : public QObject {
    Q_OBJECT

private slots:
    void floodStaysWithinTheLimit_data() {
        QTest::addColumn<Kind>("kind");
        // Paints a second that the changes and their animations may take: the text's hop
        // moves by whole pixels (at most seven positions of a 3-point hop), the caption has
        // no animation, the ring and the knob animate at the frame rate.
        QTest::addColumn<int>("maxPaintsPerSecond");
        QTest::newRow("text") << Kind::text << 6 * 8;
        QTest::newRow("caption") << Kind::caption << 6 * 2;
        QTest::newRow("progress") << Kind::progress << 70;
        QTest::newRow("toggle") << Kind::toggle << 70;
    }

    void floodStaysWithinTheLimit() {
        QFETCH(Kind, kind);
        QFETCH(int, maxPaintsPerSecond);
        TileModel model;
        Subject subject = make(kind, &model);
        subject.view->resize(184, 70);
        subject.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(subject.view.get()));
        QTest::qWait(250);
        PaintProbe probe(subject.view.get(), subject.shown);
        probe.setShownBefore(subject.shown());

        // 10 000 values a second for one second, in steps of about a millisecond.
        constexpr int rate = 10000;
        constexpr qint64 floodMs = 1000;
        int sent = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < floodMs) {
            const int due = int(clock.nsecsElapsed() / 1000 * rate / 1'000'000);
            for (; sent < due; ++sent) {
                model.setValue(valueFor(kind, sent));
            }
            QTest::qWait(1);
        }
        const qint64 floodEnd = probe.elapsed();
        QVERIFY(sent >= rate * 9 / 10);
        const QString last = valueFor(kind, sent - 1);

        const int limitMs = TileViewTiming().limitMs;
        const int changes = probe.changesUntil(floodEnd);
        QVERIFY2(changes <= int(floodEnd / limitMs) + 2,
                 qPrintable(QStringLiteral("%1 changes in %2 ms").arg(changes).arg(floodEnd)));
        QVERIFY(changes >= 2);
        const int paints = probe.paintsUntil(floodEnd);
        QVERIFY2(paints <= maxPaintsPerSecond * (floodEnd + 999) / 1000,
                 qPrintable(QStringLiteral("%1 paints in %2 ms").arg(paints).arg(floodEnd)));

        // After the burst the last value is what gets painted.
        const QString expected = shownFor(kind, model, last);
        QTRY_VERIFY_WITH_TIMEOUT(!probe.paints.isEmpty() && probe.paints.last().shown == expected,
                                 5000);
        QCOMPARE(subject.shown(), expected);
    }

    void hopCopiesTheTextAndRepaintsItsStrip() {
        TileModel model;
        TextView view(&model);
        view.resize(184, 70);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(250);
        PaintProbe probe(&view, [&view] { return view.displayText(); });
        model.setValue(QStringLiteral("51234"));
        QTRY_VERIFY_WITH_TIMEOUT(view.jump()->playCount() == 1 && !view.jump()->isRunning(), 5000);
        QTest::qWait(50);
        QVERIFY(probe.paints.size() >= 2);
        // The new text repaints the view; the frames of its hop repaint the strip under it.
        QCOMPARE(probe.paints.first().area, view.rect());
        for (qsizetype i = 1; i < probe.paints.size(); ++i) {
            QVERIFY(probe.paints.at(i).area.height() < view.height());
            QVERIFY(probe.paints.at(i).area.width() < view.width());
        }
        QVERIFY(probe.paints.size() <= 1 + 2 * int(TextView::jumpHeight) + 1);
        QCOMPARE(view.textRenderCount(), 1);
    }

    void hiddenViewNeitherPaintsNorHopsAndShowsTheLatestWhenBack() {
        TileModel model;
        TextView view(&model);
        view.resize(184, 70);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.hide();
        PaintProbe probe(&view, [&view] { return view.displayText(); });
        for (int i = 0; i < 1000; ++i) {
            model.setValue(QString::number(i));
            if (i % 100 == 0) {
                QTest::qWait(30);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(view.displayText(), QStringLiteral("999"), 5000);
        QTest::qWait(50);
        QVERIFY(probe.paints.isEmpty());
        QCOMPARE(view.jump()->playCount(), 0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY_WITH_TIMEOUT(!probe.paints.isEmpty(), 5000);
        QCOMPARE(probe.paints.last().shown, QStringLiteral("999"));
    }
};

QTEST_MAIN(TileRedrawTest)
#include "tileredraw_test.moc"
