/*
 * Checks the texts the application takes from its bundle information, its localized strings and
 * its notification names. Bundle looks keys up in a map and answers with a visible fallback when
 * one is missing, while localizedFormat() looks up a format and fills in a count. The expected
 * strings are spelled out here, so changing a key or a name breaks a test.
 */
#include "storage/bundle.h"
#include "storage/localizable.h"
#include "storage/localizedformat.h"
#include "storage/notificationnames.h"

#include <QLocale>
#include <QTest>

class BundleTest : public QObject {
    Q_OBJECT

private slots:
    void mainBundleCarriesTheProjectVersion() {
        QCOMPARE(Bundle::main().appVersionLong(), QStringLiteral("1.5.0"));
        // The expected number comes from a macro that the build has to define as a string literal.
        QCOMPARE(Bundle::main().appBuild(), QStringLiteral(QUORBEL_BUILD_NUMBER));
        QCOMPARE(Bundle::main().appName(), QStringLiteral("quorbel"));
    }

    void missingKeysFallBackToTheWarningSign() {
        // Only the build number is present, so the combined text below mixes the fallback for the
        // version with the real 42.
        const Bundle bundle({{QStringLiteral("CFBundleVersion"), QStringLiteral("42")}});
        QCOMPARE(Bundle::fallback(), QString::fromUtf8("\xe2\x9a\xa0\xef\xb8\x8f"));
        QCOMPARE(bundle.appVersionLong(), Bundle::fallback());
        QCOMPARE(QStringLiteral("Version ") + bundle.appVersionLong() + QStringLiteral(" (") +
                     bundle.appBuild() + QStringLiteral(")"),
                 QString::fromUtf8("Version \xe2\x9a\xa0\xef\xb8\x8f (42)"));
        QCOMPARE(bundle.copyright(), Bundle::fallback());
        QCOMPARE(bundle.infoString(QStringLiteral("NoSuchKey")), Bundle::fallback());
    }

    void copyrightTurnsEscapedLineBreaks_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // After C++ escaping the stored text is a, two backslashes, n, b. Both backslashes and the
        // n together become one line break.
        QTest::newRow("escaped") << QStringLiteral("a\\\\nb") << QStringLiteral("a\nb");
        QTest::newRow("real line break") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        // One backslash followed by n is not the escaped form and has to come through unchanged.
        QTest::newRow("single backslash") << QStringLiteral("a\\nb") << QStringLiteral("a\\nb");
    }
    void copyrightTurnsEscapedLineBreaks() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        const Bundle bundle({{QStringLiteral("NSHumanReadableCopyright"), stored}});
        QCOMPARE(bundle.copyright(), shown);
    }

    void localizedFormatsFillTheCount() {
        QVERIFY(Localizable::contains(QStringLiteral("WindowAlreadyContainsMaxRows")));
        QVERIFY(Localizable::contains(QStringLiteral("SelectedCount")));
        QVERIFY(windowAlreadyContainsMaxRowsText(3).contains(QStringLiteral("3")));
        // A percent sign left over would mean that the placeholder was not replaced by the count.
        QVERIFY(!windowAlreadyContainsMaxRowsText(3).contains(QStringLiteral("%")));
        // A default-constructed QLocale holds the current default, which is kept here because
        // setDefault() changes it for the whole process.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // German groups thousands with a dot, so 12345 turns into 12.345. This shows that the
        // count is formatted by the default locale.
        QVERIFY(selectedCountText(12345).contains(QStringLiteral("12.345")));
        QLocale::setDefault(previous);
        // A key without a translation is returned as it is, and the count 7 appears nowhere.
        QCOMPARE(localizedFormat(7, QStringLiteral("No.Such.Key")), QStringLiteral("No.Such.Key"));
    }

    void notificationNames() {
        QCOMPARE(NotificationNames::openProcessName(), QStringLiteral("openProcessName"));
        QCOMPARE(NotificationNames::debugHotKey(), QStringLiteral("debugHotKey"));
        QCOMPARE(NotificationNames::nameKey(), QStringLiteral("name"));
    }
};

QTEST_GUILESS_MAIN(BundleTest)
#include "bundle_test.moc"
