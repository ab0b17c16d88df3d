/*
 * Builds a ToggleView on a TileModel and checks how text becomes an on/off state, a knob position
 * and a title. A value set before the view exists shows at once, while later ones may wait for the
 * limit in TileViewTiming, so the tests poll for them. The model's update hook serves as a counter
 * of writes made to the model.
 */
#include "engine/tilemodel.h"
#include "tiles/toggleview.h"

#include <QTest>

namespace {

// Cuts the limit to 20 ms so that tests not about timing settle quickly; the other fields keep
// their defaults.
TileViewTiming fast() {
    TileViewTiming timing;
    timing.limitMs = 20;
    return timing;
}

AutoCaptureGroup groupWithText(const QString &displayText) {
    AutoCaptureGroup group;
    group.id = QStringLiteral("colon-pair");
    group.regex = QStringLiteral("(\\w+): (\\w+)");
    group.displayText = displayText;
    return group;
}

} // namespace

class ToggleViewTest : public QObject {
    Q_OBJECT

private slots:
    void acceptedValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("YES") << "YES" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("NO") << "NO" << false;
        QTest::newRow("empty") << "" << false;
        // Matching is exact in case and spacing: "true" and "YES" are on, so "TRUE", "yes" and "
        // true" stay off.
        QTest::newRow("upper-case TRUE") << "TRUE" << false;
        QTest::newRow("lower-case yes") << "yes" << false;
        QTest::newRow("number") << "1" << false;
        QTest::newRow("blank around") << " true" << false;
    }

    void acceptedValues() {
        QFETCH(QString, text);
        QFETCH(bool, on);
        // The static parser is checked alone first, then the same text through a view that must
        // read the value already in the model, without waiting.
        QCOMPARE(ToggleView::isOn(text), on);
        TileModel model;
        model.setValue(text);
        ToggleView view(&model, nullptr, fast());
        QCOMPARE(view.value(), on);
    }

    void burstAppliesOnlyTheLatest() {
        TileModel model;
        model.setValue("true");
        TileViewTiming timing;
        // Long enough for the three writes below and the check after them to fall within one limit
        // period.
        timing.limitMs = 300;
        ToggleView view(&model, nullptr, timing);
        QVERIFY(view.value());
        model.setValue("false");
        model.setValue("true");
        model.setValue("false");
        // Still the value the view was built with: the burst is not applied at once. The poll then
        // waits for its last value, off.
        QVERIFY(view.value());
        QTRY_COMPARE_WITH_TIMEOUT(view.value(), false, 5000);
    }

    void knobMovesWithTheValue() {
        TileModel model;
        ToggleView view(&model, nullptr, fast());
        // Off sits at -8 and on at 8, a travel of 16. A model with no value starts off.
        QCOMPARE(view.knobShift(), -8.0);
        model.setValue("YES");
        QTRY_COMPARE_WITH_TIMEOUT(view.knobShift(), 8.0, 5000);
    }

    void resetTurnsItOffUntilTheNextValue() {
        TileModel model;
        model.setValue("true");
        ToggleView view(&model, nullptr, fast());
        QVERIFY(view.value());
        // The engine's reset writes the empty value, then signals.
        model.setValue(QString());
        model.notifyReset();
        // No wait here: a reset has to act at once, not after the 20 ms limit, and the knob goes
        // back with it.
        QVERIFY(!view.value());
        QCOMPARE(view.knobShift(), -8.0);
        // Twice the limit, so an update left over from the empty value has had time to run before
        // the next value arrives.
        QTest::qWait(40);
        model.setValue("true");
        QTRY_VERIFY_WITH_TIMEOUT(view.value(), 5000);
    }

    void displayTextRewrite_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("colon pair") << "(.heading): [Text or number]"
                                    << "(.heading): [Boolean]";
        QTest::newRow("quoted") << "(.heading) '[Text]'"
                                << "(.heading) '[Boolean]'";
        // Two bracketed parts, so the text stays as it is.
        QTest::newRow("five parts") << "[(.heading)] [Text]"
                                    << "[(.heading)] [Text]";
        QTest::newRow("already boolean") << "(.heading): [Boolean]"
                                         << "(.heading): [Boolean]";
        QTest::newRow("no brackets") << "plain"
                                     << "plain";
    }

    void displayTextRewrite() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TileModel model;
        model.setAutoCapture(groupWithText(before));
        int hooks = 0;
        // Set after the group is stored, so that first write cannot be counted.
        model.setDidUpdate([&](TileModel *) { ++hooks; });
        ToggleView view(&model, nullptr, fast());
        view.show();
        QCOMPARE(model.autoCapture()->displayText, after);
        // The rewrite is a write of the stored group whenever the text has one bracketed part.
        QCOMPARE(hooks, ToggleView::booleanDisplayText(before) ? 1 : 0);
    }

    void handMadeTileIsCalledState() {
        TileModel model;
        int hooks = 0;
        model.setDidUpdate([&](TileModel *) { ++hooks; });
        ToggleView view(&model, nullptr, fast());
        view.show();
        // Without a group the title falls back to "State", and this must not be written to the
        // model.
        QCOMPARE(view.title(), QStringLiteral("State"));
        QCOMPARE(hooks, 0);
        model.setAutoCaptureHeadline(QStringLiteral("Connected"));
        QCOMPARE(view.title(), QStringLiteral("Connected"));
    }
};

QTEST_MAIN(ToggleViewTest)
#include "toggleview_test.moc"
