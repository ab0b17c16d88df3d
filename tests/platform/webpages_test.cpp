/*
 * Checks how WebPages finds the address of a page and turns it into a URL. address() takes the
 * user's setting if there is a usable one and the built-in default otherwise; url() then accepts
 * or refuses that text according to the kind of page, with an empty URL as refusal. The tests
 * cover both steps separately and, for an address with commas, one after the other.
 */
#include "platform/webpages.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using Page = WebPages::Page;
// Needed so that the table in url_data() can hold a Page.
Q_DECLARE_METATYPE(WebPages::Page)

class WebPagesTest : public QObject {
    Q_OBJECT

private slots:
    void settingOverridesDefault();
    void handWrittenAddressWithCommas();
    void url_data();
    void url();
};

// Starts from an empty settings file, so the first loop sees nothing but defaults.
void WebPagesTest::settingOverridesDefault() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(u"quorbel.conf"_qs), QSettings::IniFormat);
    // The pages are listed by hand; a new Page value is covered only once it is added here. Each
    // default must also pass url(), or the page could not be opened without a setting.
    for (Page page : {Page::SampleApp, Page::PrivacyNote, Page::LicenceAgreement,
                      Page::CommunitySupport, Page::SupportMail, Page::Product}) {
        QCOMPARE(WebPages::address(page, settings), WebPages::defaultAddress(page));
        QVERIFY(!WebPages::url(page, WebPages::defaultAddress(page)).isEmpty());
    }
    // Blanks around a stored address are trimmed.
    settings.setValue(WebPages::settingsKey(Page::PrivacyNote), u"  https://example.org/p  "_qs);
    // A stored but empty value counts as not set, so the default returns.
    settings.setValue(WebPages::settingsKey(Page::SampleApp), QString());
    QCOMPARE(WebPages::address(Page::PrivacyNote, settings), u"https://example.org/p"_qs);
    QCOMPARE(WebPages::address(Page::SampleApp, settings),
             WebPages::defaultAddress(Page::SampleApp));
}

void WebPagesTest::handWrittenAddressWithCommas() {
    // Written by hand without quotes, the settings file reads such a value as a list.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"quorbel.conf"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[pages]\ncommunitySupport=https://example.org/new?tags=support,linux\n");
    // Closed first, so that the text is on disk when QSettings reads it.
    file.close();
    const QSettings settings(file.fileName(), QSettings::IniFormat);
    const QString address = WebPages::address(Page::CommunitySupport, settings);
    QCOMPARE(address, u"https://example.org/new?tags=support,linux"_qs);
    // The comma must survive the URL conversion as well, not just the reading.
    QCOMPARE(WebPages::url(Page::CommunitySupport, address).toString(), address);
}

// An empty expected text means that url() refuses the address.
void WebPagesTest::url_data() {
    QTest::addColumn<WebPages::Page>("page");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expected");

    QTest::newRow("https page") << Page::SampleApp << u"https://example.org/a?b=c"_qs
                                << u"https://example.org/a?b=c"_qs;
    // Pages may use plain http, unlike the update feed, which allows it only on loopback.
    QTest::newRow("http page") << Page::LicenceAgreement << u"http://example.org/l"_qs
                               << u"http://example.org/l"_qs;
    QTest::newRow("not a url") << Page::PrivacyNote << u"not a url"_qs << QString();
    QTest::newRow("empty") << Page::PrivacyNote << QString() << QString();
    // The scheme is right but there is no host to open.
    QTest::newRow("no host") << Page::CommunitySupport << u"https://"_qs << QString();
    QTest::newRow("other scheme") << Page::SampleApp << u"file:///etc/passwd"_qs << QString();
    // A bare mail address gets the mailto scheme; the next row shows that an existing one is not
    // doubled.
    QTest::newRow("mail") << Page::SupportMail << u"help@example.org"_qs
                          << u"mailto:help@example.org"_qs;
    QTest::newRow("mail with scheme")
        << Page::SupportMail << u"mailto:help@example.org"_qs << u"mailto:help@example.org"_qs;
    QTest::newRow("mail without at") << Page::SupportMail << u"example.org"_qs << QString();
    // A mailto query can hand further fields to the mail program, here an attachment, so an
    // address with a query is refused as a whole instead of being shortened.
    QTest::newRow("mail with query")
        << Page::SupportMail << u"a@example.org?attach=/etc/passwd"_qs << QString();
}

void WebPagesTest::url() {
    QFETCH(WebPages::Page, page);
    QFETCH(QString, address);
    QFETCH(QString, expected);
    QCOMPARE(WebPages::url(page, address).toString(), expected);
}

QTEST_GUILESS_MAIN(WebPagesTest)
#include "webpages_test.moc"
