/*
 * Pins down how numbers become text: rounding at exact halves, signs, non-finite values, zero
 * padding and independence from the C locale. The tables feed one check each, row by row.
 */
#include "tiles/numberformat.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

class NumberFormatTest : public QObject {
    Q_OBJECT

private slots:
    void fixed_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        // An exact half goes to the even neighbour, so 12.5 falls to 12 while 13.5 rises to 14.
        QTest::newRow("half to even down") << 12.5 << 0 << "12";
        QTest::newRow("half to even up") << 13.5 << 0 << "14";
        QTest::newRow("half of one") << 0.5 << 0 << "0";
        QTest::newRow("negative half") << -0.5 << 0 << "-0";
        QTest::newRow("two decimals") << 2.25 << 2 << "2.25";
        // 0.125 is exact in binary, so this is a tie as well and goes to the even digit 2, not to
        // 0.13.
        QTest::newRow("binary below half") << 0.125 << 2 << "0.12";
        QTest::newRow("rate") << 7.0 << 2 << "7.00";
        QTest::newRow("negative") << -1.5 << 2 << "-1.50";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0 << "inf";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 2 << "-inf";
        QTest::newRow("nan") << std::nan("") << 0 << "nan";
    }

    void fixed() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat::fixed(value, decimals), text);
    }

    void ignoresTheNumericLocale() {
        // The application runs with the user's numeric locale; a comma must never appear.
        const char *previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        QCOMPARE(NumberFormat::fixed(1.5, 2), QStringLiteral("1.50"));
        // setlocale returns null when the German locale is not installed. The locale is then
        // unchanged and there is nothing to undo.
        if (previous) {
            std::setlocale(LC_NUMERIC, "C");
        }
    }

    void zeroPadded_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one digit") << 5.0 << "05";
        QTest::newRow("zero") << 0.0 << "00";
        QTest::newRow("two digits") << 59.0 << "59";
        QTest::newRow("three digits") << 125.0 << "125";
        // The width of 2 includes the minus sign, so -3 is already full and gets no zero. Longer
        // numbers such as 125 are not cut.
        QTest::newRow("negative") << -3.0 << "-3";
    }

    void zeroPadded() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat::zeroPadded(value, 2), text);
    }
};

QTEST_GUILESS_MAIN(NumberFormatTest)
#include "numberformat_test.moc"
