#pragma once

#include <QHash>
#include <QString>

/// Read-only information about the application (name, version, build …), answered from a
/// table; `Bundle::main()` is the program's own, built from the project's version and build
/// number. A missing key reads as "⚠️". Safe from any thread.
class Bundle final {
public:
    /// A bundle answering from `info` (information key → text); tests inject their own.
    explicit Bundle(QHash<QString, QString> info);

    /// The program's bundle, created on first use.
    static const Bundle &main();
    /// The text shown in place of missing information: the warning sign with the emoji
    /// variation selector.
    static QString fallback();

    /// The value of `key`, or `fallback()` when the table has none.
    QString infoString(const QString &key) const;

    QString appName() const;        // "CFBundleName"
    QString displayName() const;    // "CFBundleDisplayName"
    QString language() const;       // "CFBundleDevelopmentRegion"
    QString identifier() const;     // "CFBundleIdentifier"
    QString copyright() const;      // "NSHumanReadableCopyright", "\\n" made a line break
    QString appBuild() const;       // "CFBundleVersion"
    QString appVersionLong() const; // "CFBundleShortVersionString"

private:
    QHash<QString, QString> m_info;
};
