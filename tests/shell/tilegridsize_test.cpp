/*
 * Checks two small calculations without any window: the pixel size of a grid from the units in its
 * rows, and the one-line text that lists the open names.
 */
#include "shell/openprocessnames.h"
#include "shell/tilegridsize.h"

#include <QTest>

class TileGridSizeTest final : public QObject {
    Q_OBJECT

private slots:
    void size_data() {
        QTest::addColumn<QList<int>>("rowUnits");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("one single tile") << QList<int>{1} << QSize(198, 137);
        // The widest row sets the width, 3 * 200 - 2 = 598. Each row is 137 high with 30 between
        // rows, so two give 304 and three give 471.
        QTest::newRow("wide and single over single") << QList<int>{3, 1} << QSize(598, 304);
        QTest::newRow("no rows") << QList<int>{} << QSize(0, 0);
        // A row without tiles still takes its height but adds no width.
        QTest::newRow("one empty row") << QList<int>{0} << QSize(0, 137);
        QTest::newRow("wide tile added to widest row") << QList<int>{5, 1} << QSize(998, 304);
        QTest::newRow("narrow row does not widen") << QList<int>{3, 2} << QSize(598, 304);
        QTest::newRow("three rows") << QList<int>{1, 1, 1} << QSize(198, 471);
    }

    void size() {
        QFETCH(QList<int>, rowUnits);
        QFETCH(QSize, expected);
        QCOMPARE(TileGridSize::compute(rowUnits), expected);
    }

    void openNamesLine_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << QStringList{} << "[]";
        QTest::newRow("one") << QStringList{"MyApp"} << "[\"MyApp\"]";
        // Quotes and backslashes each get a backslash in front, so the name a"b\c is written as
        // "a\"b\\c".
        QTest::newRow("quote and backslash") << QStringList{"a\"b\\c"} << "[\"a\\\"b\\\\c\"]";
        QTest::newRow("control characters") << QStringList{"a\nb\tc"} << "[\"a\\nb\\tc\"]";
        QTest::newRow("path") << QStringList{"/var/log/x.log"} << "[\"/var/log/x.log\"]";
    }

    void openNamesLine() {
        QFETCH(QStringList, names);
        QFETCH(QString, line);
        // A set has no fixed order, so the table keeps to one name at most and two names are
        // tested apart.
        QCOMPARE(OpenProcessNames::line(QSet<QString>(names.cbegin(), names.cend())), line);
    }

    void twoNamesInAnyOrder() {
        const QString line = OpenProcessNames::line({"a", "b"});
        // Either order is right; the test fixes only the quotes, the brackets and the comma
        // followed by a space.
        QVERIFY(line == "[\"a\", \"b\"]" || line == "[\"b\", \"a\"]");
    }
};

QTEST_GUILESS_MAIN(TileGridSizeTest)
#include "tilegridsize_test.moc"
