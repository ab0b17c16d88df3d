/*
 * Checks how ArticleText::decode turns raw bytes into text. Qt Test runs decode_data first to fill
 * a table, then calls decode once for each row, where QFETCH picks the columns by name.
 */
#include "knowledge/articletext.h"

#include <QTest>

class ArticleTextTest final : public QObject {
    Q_OBJECT

private slots:
    // The order the decoder promises: a byte-order mark, else valid UTF-8, else 16-bit ASCII
    // without a mark, else Latin-1.
    void decode_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9") << QString::fromUtf16(u"Caf\u00e9");
        // The literal is cut in two because a hex escape takes every hex digit after it: \xbfa
        // would be read as one escape.
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xef\xbb\xbf"
                                                         "a")
                                           << "a";
        QTest::newRow("UTF-16LE with a mark") << QByteArray("\xff\xfe"
                                                            "a\0b\0",
                                                            6)
                                              << "ab";
        // The explicit 4 keeps the bytes past the first zero. The zeros stay characters, since
        // valid UTF-8 wins over unmarked 16-bit text.
        QTest::newRow("valid UTF-8 with zeros at odd places")
            << QByteArray("a\0b\0", 4) << QString::fromUtf16(u"a\0b\0", 4);
        QTest::newRow("valid UTF-8 with zeros at even places")
            << QByteArray("\0a\0b", 4) << QString::fromUtf16(u"\0a\0b", 4);
        // 0xE9 opens a three-byte UTF-8 sequence, but the data ends right after it, so this is not
        // UTF-8.
        QTest::newRow("UTF-16BE without a mark, not UTF-8")
            << QByteArray("\0C\0a\0f\0\xe9", 8) << QString::fromUtf16(u"Caf\u00e9");
        QTest::newRow("UTF-16LE without a mark, not UTF-8")
            << QByteArray("C\0a\0f\0\xe9\0", 8) << QString::fromUtf16(u"Caf\u00e9");
        QTest::newRow("Latin-1") << QByteArray("Caf\xe9") << QString::fromUtf16(u"Caf\u00e9");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void decode() {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QCOMPARE(ArticleText::decode(data), text);
    }
};

QTEST_GUILESS_MAIN(ArticleTextTest)
#include "articletext_test.moc"
