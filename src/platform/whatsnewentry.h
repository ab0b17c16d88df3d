#pragma once

#include "platform/whatsnewversion.h"

#include <QList>
#include <QString>

/// One feature of a what's-new entry: a symbol (drawn in one colour), a title and a subtitle.
struct WhatsNewFeature {
    QString symbol;
    QString symbolColor; ///< a named colour
    QString title;
    QString subtitle;

    friend bool operator==(const WhatsNewFeature &, const WhatsNewFeature &) = default;
};

/// A button of the what's-new sheet; colours are named colours, an empty one the default.
struct WhatsNewAction {
    QString title;
    QString backgroundColor;
    QString foregroundColor;
    /// The page the button opens, besides closing the sheet; empty: it only closes the sheet.
    QString pageAddress;
};

/// What the sheet shows for one version. A plain record; any thread.
struct WhatsNewEntry {
    WhatsNewVersion version;
    QString title;
    QList<WhatsNewFeature> features;
    WhatsNewAction primaryAction;
    bool hasSecondaryAction = false;
    WhatsNewAction secondaryAction;
};
