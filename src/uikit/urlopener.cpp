/*
 * Passes a URL to the handler if set, otherwise to the desktop.
 */
#include "uikit/urlopener.h"

#include <QDesktopServices>

void UrlOpener::open(const QUrl &url) const {
    if (m_handler) {
        m_handler(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}
