/*
 * Checks that looking up an unknown text key returns the key itself, while contains() still
 * reports it as missing.
 */
#include "storage/localizable.h"

#include <QTest>

class LocalizableTest : public QObject {
    Q_OBJECT

private slots:
    void unknownKeyFallsBackToTheKey() {
        QCOMPARE(Localizable::string(QStringLiteral("NoSuchKey.Really")),
                 QStringLiteral("NoSuchKey.Really"));
        QVERIFY(!Localizable::contains(QStringLiteral("NoSuchKey.Really")));
    }
};

QTEST_GUILESS_MAIN(LocalizableTest)
#include "localizable_test.moc"
