/*
 * Checks tool tip wrapping as a table of text, column limit and expected result.
 */
#include "uikit/tooltiptext.h"

#include <QTest>

class ToolTipTextTest : public QObject {
    Q_OBJECT

private slots:
    void wrappedBreaksAtSpaces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short stays one line") << "Ignore them" << 20 << "Ignore them";
        // "aaaa bbbb" is exactly 9 characters, so the limit itself still fits and only the third
        // word moves down.
        QTest::newRow("a line as long as allowed") << "aaaa bbbb cccc" << 9 << "aaaa bbbb\ncccc";
        QTest::newRow("a longer word stands alone")
            << "an extraordinarily long word" << 8 << "an\nextraordinarily\nlong\nword";
        QTest::newRow("its own breaks stay") << "one\ntwo three" << 40 << "one\ntwo three";
        QTest::newRow("runs of spaces collapse") << "a   b" << 40 << "a b";
        // Qt shows a tool tip that looks like mark-up as rich text. Such text is therefore
        // escaped, and the pre style keeps its spaces and breaks.
        QTest::newRow("mark-up stays text") << "<b>bold</b> x" << 40
                                            << "<p style='white-space:pre'>&lt;b&gt;bold&lt;/b&gt; "
                                               "x</p>";
        QTest::newRow("empty") << "" << 10 << "";
    }

    void wrappedBreaksAtSpaces() {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(QString, expected);
        QCOMPARE(ToolTipText::wrapped(text, columns), expected);
    }
};

QTEST_APPLESS_MAIN(ToolTipTextTest)
#include "tooltiptext_test.moc"
