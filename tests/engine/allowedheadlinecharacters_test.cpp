/*
 * Pins down which texts may serve as a tile's heading: letters, marks, digits, blanks, underscore,
 * dash and dollar pass, while other punctuation, line breaks and emoji do not. Each row is one
 * text and the answer expected from AllowedHeadlineCharacters::allows.
 */
#include "engine/allowedheadlinecharacters.h"

#include <QTest>

class AllowedHeadlineCharactersTest : public QObject {
    Q_OBJECT

private slots:
    void headings_data() {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("letters") << QStringLiteral("Offset") << true;
        QTest::newRow("letters digits blanks") << QStringLiteral("Opened ranges 21") << true;
        QTest::newRow("underscore dash dollar") << QStringLiteral("net_io-$rate") << true;
        QTest::newRow("tab") << QStringLiteral("a\tb") << true;
        QTest::newRow("no-break space") << QStringLiteral("a\u00a0b") << true;
        // Here the second accent is a separate character after a plain e, so marks must pass on
        // their own.
        QTest::newRow("accented and combining mark") << QStringLiteral("Café e\u0301") << true;
        QTest::newRow("non-latin letters") << QStringLiteral("Задержка 時間") << true;
        // Takes two UTF-16 units. A check unit by unit would see surrogates instead of a letter.
        QTest::newRow("letter beyond the BMP") << QStringLiteral("\U0001D400x") << true;
        QTest::newRow("superscript digit") << QStringLiteral("m²") << true;
        // No character, so none that is refused; callers must deal with an empty heading
        // themselves.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("dot") << QStringLiteral("v1.2") << false;
        QTest::newRow("colon") << QStringLiteral("a:b") << false;
        QTest::newRow("slash") << QStringLiteral("/root") << false;
        QTest::newRow("line feed") << QStringLiteral("a\nb") << false;
        QTest::newRow("carriage return") << QStringLiteral("a\rb") << false;
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << false;
        QTest::newRow("bracket") << QStringLiteral("[x]") << false;
        QTest::newRow("quote") << QStringLiteral("it's") << false;
        QTest::newRow("emoji") << QStringLiteral("⚠️ x") << false;
        QTest::newRow("emoji beyond the BMP") << QStringLiteral("\U0001F600") << false;
        // Half of a pair stands for no character and must not pass.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << false;
    }
    void headings() {
        QFETCH(QString, heading);
        QFETCH(bool, allowed);
        QCOMPARE(AllowedHeadlineCharacters::allows(heading), allowed);
    }
};

QTEST_GUILESS_MAIN(AllowedHeadlineCharactersTest)
#include "allowedheadlinecharacters_test.moc"
