#include "platform/tokenbucket.h"

#include <QTest>

class TokenBucketTest final : public QObject {
    Q_OBJECT

private slots:
    // A bucket of 2 tokens that gains one every 100 ms; each row asks at the given times and
    // lists which requests pass (1) and which are refused (0).
    void take_data() {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QString>("granted");
        QTest::newRow("a burst passes up to the capacity") << QList<qint64>{0, 0, 0, 0} << "1100";
        QTest::newRow("one token back after the interval")
            << QList<qint64>{0, 0, 0, 99, 100, 100} << "110010";
        QTest::newRow("a long pause refills no more than the capacity")
            << QList<qint64>{0, 0, 10000, 10000, 10000} << "11110";
        QTest::newRow("a full bucket does not bank time")
            << QList<qint64>{1000, 1000, 1000, 1050, 1100} << "11001";
        QTest::newRow("partial intervals add up")
            << QList<qint64>{0, 0, 60, 120, 150, 200} << "110101";
        QTest::newRow("a clock that steps back grants nothing extra")
            << QList<qint64>{500, 500, 100, 100} << "1100";
    }

    void take() {
        QFETCH(QList<qint64>, times);
        QFETCH(QString, granted);
        TokenBucket bucket(2, 100);
        QString got;
        for (const qint64 time : times) {
            got += bucket.take(time) ? u'1' : u'0';
        }
        QCOMPARE(got, granted);
    }

    // However many requests arrive within a second, the ones that pass stay bounded.
    void aFloodIsBounded() {
        TokenBucket bucket(16, 500);
        int passed = 0;
        for (int i = 0; i < 100000; ++i) {
            passed += bucket.take(i / 100) ? 1 : 0; // 100 000 requests over one second
        }
        QCOMPARE(passed, 16 + 1);
    }
};

QTEST_APPLESS_MAIN(TokenBucketTest)
#include "tokenbucket_test.moc"
