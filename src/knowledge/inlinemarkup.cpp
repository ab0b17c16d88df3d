#include "knowledge/inlinemarkup.h"

#include "storage/localizable.h"

QString InlineMarkup::toHtml(const QString &text) {
    return text.toHtmlEscaped();
}

QString InlineMarkup::localizedHtml(const QString &key) {
    return toHtml(Localizable::string(key));
}
