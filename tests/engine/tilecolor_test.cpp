/*
 * Checks the conversion between TileColor and its stored text, and the order and asset names of
 * the colours. Texts match by exact spelling, and an unknown one gives no colour instead of a
 * default.
 */
#include "engine/tilecolor.h"

#include <QTest>

class TileColorTest : public QObject {
    Q_OBJECT

private slots:
    void rawValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: not a colour
        QTest::newRow("teal") << QStringLiteral("teal") << int(TileColor::teal);
        QTest::newRow("indigo") << QStringLiteral("indigo") << int(TileColor::indigo);
        QTest::newRow("capitalised") << QStringLiteral("Teal") << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("other word") << QStringLiteral("orange") << -1;
    }

    void rawValues() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto color = TileColors::fromRawValue(text);
        // The -1 lets a missing colour share the integer column with real ones.
        QCOMPARE(color ? int(*color) : -1, expected);
        if (color) {
            // A text that was accepted has to come back unchanged, so reading and writing a colour
            // are inverse.
            QCOMPARE(TileColors::rawValue(*color), text);
        }
    }

    void allCasesInMenuOrderWithAssets() {
        QStringList raw;
        QStringList assets;
        for (TileColor c : TileColors::allCases) {
            raw << TileColors::rawValue(c);
            assets << TileColors::assetName(c);
        }
        // Lists are compared, so order counts: moving a colour in allCases fails here.
        QCOMPARE(raw, QStringList({"red", "green", "blue", "purple", "teal", "indigo"}));
        QCOMPARE(assets, QStringList({"TileRed", "TileGreen", "TileBlue", "TilePurple", "TileTeal",
                                      "TileIndigo"}));
    }
};

QTEST_GUILESS_MAIN(TileColorTest)
#include "tilecolor_test.moc"
