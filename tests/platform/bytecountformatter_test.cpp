/*
 * Checks how ByteCountFormatter::memoryString writes a byte count, with units in steps of 1024 and
 * wording of its own for zero and one.
 */
#include "platform/bytecountformatter.h"

#include <QTest>

class ByteCountFormatterTest : public QObject {
    Q_OBJECT

private slots:
    void writesMemoryStyle_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "Zero KB";
        QTest::newRow("one") << qint64(1) << "1 byte";
        QTest::newRow("bytes") << qint64(6) << "6 bytes";
        QTest::newRow("just below a kilobyte") << qint64(1023) << "1,023 bytes";
        // 1536 / 1024 is 1.5, which is rounded to a whole 2.
        QTest::newRow("kilobytes are whole") << qint64(1536) << "2 KB";
        QTest::newRow("megabytes carry a decimal") << qint64(1572864) << "1.5 MB";
        QTest::newRow("whole megabytes") << qint64(1048576) << "1 MB";
        // 2415919104 / 1073741824 is 2.25, and both decimals are kept; megabytes show 1.5, and 1
        // without a decimal.
        QTest::newRow("gigabytes carry two") << qint64(2415919104) << "2.25 GB";
    }

    void writesMemoryStyle() {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ByteCountFormatter::memoryString(bytes), expected);
    }
};

QTEST_GUILESS_MAIN(ByteCountFormatterTest)
#include "bytecountformatter_test.moc"
