/*
 * Answers questions about the application from a key-to-text table. The named getters each look up
 * one fixed key through infoString(), which supplies the fallback text, so callers get something
 * to show even when a key is absent. The build must define both version macros, or compilation
 * stops here.
 */
#include "storage/bundle.h"

#ifndef QUORBEL_VERSION
#error "QUORBEL_VERSION must come from the build"
#endif
#ifndef QUORBEL_BUILD_NUMBER
#error "QUORBEL_BUILD_NUMBER must come from the build"
#endif

Bundle::Bundle(QHash<QString, QString> info)
    : m_info(std::move(info)) {}

const Bundle &Bundle::main() {
    // Built once, on the first call. Both macros must expand to string literals, since
    // QStringLiteral accepts nothing else.
    static const Bundle bundle({
        {QStringLiteral("CFBundleName"), QStringLiteral("quorbel")},
        {QStringLiteral("CFBundleDisplayName"), QStringLiteral("quorbel")},
        {QStringLiteral("CFBundleDevelopmentRegion"), QStringLiteral("en")},
        {QStringLiteral("CFBundleIdentifier"), QStringLiteral("quorbel")},
        {QStringLiteral("NSHumanReadableCopyright"),
         QStringLiteral("Copyright \u00a9 the quorbel developers.")},
        {QStringLiteral("CFBundleVersion"), QStringLiteral(QUORBEL_BUILD_NUMBER)},
        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral(QUORBEL_VERSION)},
    });
    return bundle;
}

QString Bundle::fallback() {
    return QStringLiteral("\u26a0\ufe0f");
}

QString Bundle::infoString(const QString &key) const {
    const auto it = m_info.constFind(key);
    // Only an absent key gives the fallback; a key stored with empty text returns that empty text.
    return it == m_info.constEnd() ? fallback() : it.value();
}

QString Bundle::appName() const {
    return infoString(QStringLiteral("CFBundleName"));
}

QString Bundle::displayName() const {
    return infoString(QStringLiteral("CFBundleDisplayName"));
}

QString Bundle::language() const {
    return infoString(QStringLiteral("CFBundleDevelopmentRegion"));
}

QString Bundle::identifier() const {
    return infoString(QStringLiteral("CFBundleIdentifier"));
}

QString Bundle::copyright() const {
    QString text = infoString(QStringLiteral("NSHumanReadableCopyright"));
    // The escaped pattern stands for three characters, two backslashes and an n. Text without
    // them, such as main()'s, comes back unchanged. The replacement works on a copy, so the table
    // keeps its original.
    return text.replace(QStringLiteral("\\\\n"), QStringLiteral("\n"));
}

QString Bundle::appBuild() const {
    return infoString(QStringLiteral("CFBundleVersion"));
}

QString Bundle::appVersionLong() const {
    return infoString(QStringLiteral("CFBundleShortVersionString"));
}
