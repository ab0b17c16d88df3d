#pragma once

#include "platform/whatsnewentry.h"

#include <QList>

/// The program's what's-new content: one entry per version that has news. A plain value made
/// afresh for every welcome window; any thread.
struct WhatsNewProvider {
    /// The features every entry lists first.
    static QList<WhatsNewFeature> defaultCommonFeatures();

    QList<WhatsNewFeature> commonFeatures = defaultCommonFeatures();
    QList<WhatsNewFeature> extraFeatures;

    /// The entries; "Learn more" opens `productPage` (a web address).
    QList<WhatsNewEntry> whatsNewCollection(const QString &productPage) const;
    /// The entries, with the product page from the application's settings.
    QList<WhatsNewEntry> whatsNewCollection() const;
};
