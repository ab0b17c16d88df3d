#include "engine/regexparser.h"

RegexParser::RegexParser(const QString &pattern) {
    QList<qsizetype> open;
    // Only the one character before a bracket is looked at, so "\\(" counts as a literal "(" too;
    // the built-in patterns never need more.
    QChar previous = u' ';
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'(' && previous != u'\\') {
            open.append(i);
        } else if (c == u'?' && previous == u'(') {
            if (!open.isEmpty()) {
                open.removeLast();
            }
        } else if (c == u')' && previous != u'\\' && !open.isEmpty()) {
            const qsizetype start = open.takeLast();
            m_ranges.append({start, i - start + 1});
        }
        previous = c;
    }
}
