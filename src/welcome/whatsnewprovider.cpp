/*
 * Builds the one what's-new entry, for version 1.5.0, by joining the common features with a
 * provider's extra ones and attaching the Continue and Learn more buttons; the overload without an
 * argument only supplies the product page address.
 */
#include "welcome/whatsnewprovider.h"

#include "platform/webpages.h"
#include "storage/localizable.h"

namespace {

const QString accent = QStringLiteral("CustomAccentColor");

} // namespace

QList<WhatsNewFeature> WhatsNewProvider::defaultCommonFeatures() {
    return {
        {QStringLiteral("brain.head.profile"), accent, QStringLiteral("Features fine tuning"),
         QStringLiteral("Turn on or off features from the Settings window")},
        {QStringLiteral("timer.square"), accent, QStringLiteral("Timer tiles"),
         QStringLiteral("Log signpost intervals to create timer tiles")},
    };
}

QList<WhatsNewEntry> WhatsNewProvider::whatsNewCollection(const QString &productPage) const {
    WhatsNewEntry entry;
    // The parse gives an optional, so a literal that does not read as a version yields a default
    // one here instead of an access to an empty value.
    entry.version = WhatsNewVersion::parse(QStringLiteral("1.5.0")).value_or(WhatsNewVersion{});
    // Looked up like the welcome header's "for Mac", so the sheet names the same platform as
    // the window it covers.
    entry.title = Localizable::string(QStringLiteral("quorbel for Mac"));
    entry.features = commonFeatures + extraFeatures;
    entry.primaryAction = {
        QStringLiteral("Continue"), accent, QStringLiteral("ControlBackground"), {}};
    // The sheet builds its second button only when this flag is set, whatever secondaryAction
    // holds.
    entry.hasSecondaryAction = true;
    entry.secondaryAction = {QStringLiteral("Learn more"), {}, accent, productPage};
    return {entry};
}

QList<WhatsNewEntry> WhatsNewProvider::whatsNewCollection() const {
    return whatsNewCollection(WebPages::address(WebPages::Page::Product));
}
