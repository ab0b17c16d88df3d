/*
 * Keeps one process-wide set of names and can print it as a bracketed list of quoted strings. The
 * static methods all reach the set through set(), which has no lock, so calls have to stay on one
 * thread.
 */
#include "shell/openprocessnames.h"

#include <QStringList>

#include <cstdio>

namespace {

// A function-local static is built on the first call, so the set is ready however early it is
// used.
QSet<QString> &set() {
    static QSet<QString> names;
    return names;
}

// Escapes quotes, backslashes and control characters, so a name cannot end its own quotes or break
// the line.
QString quoted(const QString &name) {
    QString out = QStringLiteral("\"");
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\0':
            out += QStringLiteral("\\0");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            } else {
                out += c;
            }
        }
    }
    return out + QLatin1Char('"');
}

} // namespace

bool OpenProcessNames::contains(const QString &name) {
    return set().contains(name);
}
void OpenProcessNames::insert(const QString &name) {
    set().insert(name);
}
void OpenProcessNames::remove(const QString &name) {
    set().remove(name);
}
// Returns a copy, so a caller can iterate over it while names are added or removed.
QSet<QString> OpenProcessNames::names() {
    return set();
}
void OpenProcessNames::clear() {
    set().clear();
}

// QSet has no defined order, so the same names may come out in a different sequence.
QString OpenProcessNames::line(const QSet<QString> &names) {
    QStringList parts;
    for (const QString &name : names) {
        parts.append(quoted(name));
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void OpenProcessNames::print() {
    const QByteArray text = (line(names()) + QLatin1Char('\n')).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Output to a pipe or file is buffered; flushing makes the line visible to a reader at once.
    std::fflush(stdout);
}
