/*
 * Pins down the exact words that tile kinds and sizes are stored as, and which texts count as
 * numbers. Each stored word is offered to both the kind and the size decoder, so a word of one
 * vocabulary must be refused by the other. An accepted word must also encode back to itself, which
 * keeps the two directions in step. The number checks cover the accepted notations as well as near
 * misses such as blanks, units and foreign digits.
 */
#include "engine/numerictext.h"
#include "engine/tilesize.h"
#include "engine/tiletype.h"

#include <QTest>

#include <cmath>

class TileVocabularyTest : public QObject {
    Q_OBJECT

private slots:
    void storedTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type"); // -1: not a kind
        QTest::addColumn<int>("size"); // -1: not a size

        QTest::newRow("single") << "single" << -1 << int(TileSize::single);
        QTest::newRow("wide") << "wide" << -1 << int(TileSize::wide);
        QTest::newRow("text") << "text" << int(TileType::text) << -1;
        QTest::newRow("chart") << "chart" << int(TileType::chart) << -1;
        QTest::newRow("activity") << "activity" << int(TileType::activity) << -1;
        QTest::newRow("progressCircular")
            << "progressCircular" << int(TileType::progressCircular) << -1;
        QTest::newRow("toggle") << "toggle" << int(TileType::toggle) << -1;
        QTest::newRow("intervalTimer") << "intervalTimer" << int(TileType::intervalTimer) << -1;
        // Matching is case-sensitive and does not trim, so this row and the ones below find
        // neither a kind nor a size.
        QTest::newRow("upper-case kind") << "Text" << -1 << -1;
        QTest::newRow("upper-case size") << "WIDE" << -1 << -1;
        QTest::newRow("lower-case inner word") << "progresscircular" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
        QTest::newRow("other word") << "tall" << -1 << -1;
        QTest::newRow("trailing blank") << "text " << -1 << -1;
    }

    void storedTexts() {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(int, size);

        const auto decodedType = TileTypes::fromRawValue(text);
        QCOMPARE(decodedType ? int(*decodedType) : -1, type);
        if (decodedType) {
            QCOMPARE(TileTypes::rawValue(*decodedType), text);
        }
        const auto decodedSize = TileSizes::fromRawValue(text);
        QCOMPARE(decodedSize ? int(*decodedSize) : -1, size);
        if (decodedSize) {
            QCOMPARE(TileSizes::rawValue(*decodedSize), text);
        }
    }

    // Fixes the order of the lists as well as their words: moving, adding or dropping a kind makes
    // the comparison fail.
    void casesInOrder() {
        QStringList types;
        for (TileType t : TileTypes::allCases) {
            types << TileTypes::rawValue(t);
        }
        QCOMPARE(types, QStringList({"text", "chart", "activity", "progressCircular", "toggle",
                                     "intervalTimer"}));
        QCOMPARE(TileSizes::rawValue(TileSizes::allCases[0]), QStringLiteral("single"));
        QCOMPARE(TileSizes::rawValue(TileSizes::allCases[1]), QStringLiteral("wide"));
    }

    void numericText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("number");

        QTest::newRow("integer") << "42" << true << 42.0;
        QTest::newRow("negative fraction") << "-1.5" << true << -1.5;
        QTest::newRow("plus and leading point") << "+.5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("hexadecimal") << "0x1A" << true << 26.0;
        // The p introduces a power of two: 1 times 2 to the 3rd is 8.
        QTest::newRow("hexadecimal float") << "0x1p3" << true << 8.0;
        QTest::newRow("infinity") << "inf" << true << qInf();
        QTest::newRow("long infinity") << "-Infinity" << true << -qInf();
        QTest::newRow("empty") << "" << false << 0.0;
        // C's strtod skips leading white space, but here a blank, tab or line break in front makes
        // the text non-numeric.
        QTest::newRow("blank before") << " 42" << false << 0.0;
        QTest::newRow("tab before") << "\t42" << false << 0.0;
        QTest::newRow("line break before") << "\n42" << false << 0.0;
        QTest::newRow("blank after") << "42 " << false << 0.0;
        QTest::newRow("unit after") << "42ms" << false << 0.0;
        QTest::newRow("decimal comma") << "1,5" << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("exponent alone") << "e5" << false << 0.0;
        // Unicode classes this and the next character as decimal digits, yet they are refused.
        QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0663") << false << 0.0;
        QTest::newRow("fullwidth digit") << QString::fromUtf8("\uFF14") << false << 0.0;
        // The length 3 is passed because fromUtf16 would otherwise stop at the nul. The literal is
        // split so that the 2 is not read as part of the octal escape. A check that stopped at the
        // nul would wrongly accept 4.
        QTest::newRow("embedded nul") << QString::fromUtf16(u"4\0"
                                                            "2",
                                                            3)
                                      << false << 0.0;
    }

    void numericText() {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, number);

        double value = 0;
        QCOMPARE(isNumericText(text, &value), numeric);
        // For refused texts the number column is only a filler, so the value is left unchecked.
        if (numeric) {
            QCOMPARE(value, number);
        }
    }

    // NaN compares unequal even to itself, so it is kept out of the table and tested with
    // std::isnan. The last call also shows that the output pointer may be left out.
    void notANumberIsNumeric() {
        double value = 0;
        QVERIFY(isNumericText(u"nan", &value));
        QVERIFY(std::isnan(value));
        QVERIFY(isNumericText(u"NAN"));
    }
};

QTEST_GUILESS_MAIN(TileVocabularyTest)
#include "tilevocabulary_test.moc"
