/*
 * Finds the address for a page and turns it into a URL that can be opened. address() prefers the
 * user's setting and falls back to the built-in default; url() then checks the text and gives an
 * empty URL when it does not fit. The two steps are separate, so address() can return text that
 * url() refuses.
 */
#include "platform/webpages.h"

#include "platform/settingtext.h"

#include <QSettings>

// These strings are the keys looked up in the settings file; after renaming one, an address stored
// under the old key is no longer found and the default is used.
QString WebPages::settingsKey(Page page) {
    switch (page) {
    case Page::SampleApp:
        return QStringLiteral("pages/sampleApp");
    case Page::PrivacyNote:
        return QStringLiteral("pages/privacyNote");
    case Page::LicenceAgreement:
        return QStringLiteral("pages/licenceAgreement");
    case Page::CommunitySupport:
        return QStringLiteral("pages/communitySupport");
    case Page::SupportMail:
        return QStringLiteral("support/mail");
    case Page::Product:
        return QStringLiteral("pages/product");
    }
    return {};
}

// The reserved .example domain stands in until a packager sets the real addresses, so a fresh
// build never sends anybody to a site that is not ours.
QString WebPages::defaultAddress(Page page) {
    switch (page) {
    case Page::SampleApp:
        return QStringLiteral("https://quorbel.example/sample-app");
    case Page::PrivacyNote:
        return QStringLiteral("https://quorbel.example/privacy");
    case Page::LicenceAgreement:
        return QStringLiteral("https://quorbel.example/licence");
    case Page::CommunitySupport:
        return QStringLiteral("https://quorbel.example/community/new?category=support");
    case Page::SupportMail:
        return QStringLiteral("support@quorbel.example");
    case Page::Product:
        return QStringLiteral("https://quorbel.example/");
    }
    return {};
}

QString WebPages::address(Page page, const QSettings &settings) {
    const QString value = SettingText::read(settings, settingsKey(page));
    // read() trims, so a setting of nothing but spaces also gives the default.
    return value.isEmpty() ? defaultAddress(page) : value;
}

QString WebPages::address(Page page) {
    return address(page, QSettings(QStringLiteral("quorbel"), QStringLiteral("quorbel")));
}

QUrl WebPages::url(Page page, const QString &address) {
    if (page == Page::SupportMail) {
        const QString mail = address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
                                 ? address.mid(7)
                                 : address;
        const qsizetype at = mail.indexOf(u'@');
        if (at <= 0 || at == mail.size() - 1 || mail.contains(u' ') || mail.contains(u'?')) {
            return {};
        }
        QUrl link;
        link.setScheme(QStringLiteral("mailto"));
        link.setPath(mail);
        return link.isValid() ? link : QUrl();
    }
    const QUrl link(address, QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    // An address typed without a scheme, such as "quorbel.example/privacy", parses as a bare path
    // with no host and ends here.
    if (!link.isValid() || link.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return {};
    }
    return link;
}
