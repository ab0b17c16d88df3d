#include "platform/runningapps.h"

// Suggestions match with both sides lower-cased, not case-folded (folding would also match
// "ß" with "ss"), so the lower-cased copies stay.
// clazy:excludeall=qstring-insensitive-allocation

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A process whose executable was replaced or removed while it runs still names the old path,
// with the kernel's marker appended.
const QString deletedSuffix = QStringLiteral(" (deleted)");

QString executableName(const QString &exeLink) {
    QString target = QFileInfo(exeLink).symLinkTarget();
    if (target.isEmpty()) {
        return {};
    }
    if (target.endsWith(deletedSuffix)) {
        target.chop(deletedSuffix.size());
    }
    return QFileInfo(target).fileName();
}

bool isPid(const QString &name) {
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

RunningApps::Source RunningApps::procSource(const QString &procRoot) {
    return [procRoot] {
        QStringList names;
        const QDir dir(procRoot);
        const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            if (!isPid(entry)) {
                continue;
            }
            const QString name = executableName(dir.filePath(entry + QStringLiteral("/exe")));
            if (!name.isEmpty()) {
                names.append(name);
            }
        }
        return names;
    };
}

QStringList RunningApps::load(const Source &source) {
    if (!source) {
        return {};
    }
    QStringList names = source();
    for (QString &name : names) {
        name = name.normalized(QString::NormalizationForm_C);
    }
    // UTF-16 order differs from code-point order only above the surrogates; compare code points.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const QList<uint> ca = a.toUcs4();
        const QList<uint> cb = b.toUcs4();
        return std::lexicographical_compare(ca.begin(), ca.end(), cb.begin(), cb.end());
    });
    return names;
}

QStringList RunningApps::suggestions(const QStringList &runningApps, const QString &typed) {
    if (typed.isEmpty()) {
        return {};
    }
    const QString prefix = typed.toLower();
    QStringList kept;
    for (const QString &name : runningApps) {
        if (name.toLower().startsWith(prefix)) {
            kept.append(name);
            if (kept.size() == maximumSuggestions) {
                break;
            }
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return kept;
}
