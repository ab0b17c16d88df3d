#pragma once

#include <QString>
#include <QUrl>

class QSettings;

/// The addresses that the Help menu, the feedback window and the what's-new sheet open outside
/// the program: settings with built-in defaults. Stateless; any thread.
class WebPages final {
public:
    enum class Page {
        SampleApp,
        PrivacyNote,
        LicenceAgreement,
        CommunitySupport,
        SupportMail,
        Product
    };

    /// The settings key of `page`, e.g. "pages/sampleApp".
    static QString settingsKey(Page page);
    /// The address used when the setting is absent or empty.
    static QString defaultAddress(Page page);
    /// The setting's address, else the default; for `SupportMail` a mail address.
    static QString address(Page page, const QSettings &settings);
    /// The address from the program's own settings file.
    static QString address(Page page);
    /// The URL to open: web pages must be http(s) with a host, the support address becomes a
    /// mailto link. An address that forms no such URL gives an empty URL (nothing opens).
    static QUrl url(Page page, const QString &address);

    WebPages() = delete;
};
