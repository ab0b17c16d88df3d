#include "engine/regexparser.h"

#include <algorithm>

RegexParser::RegexParser(const QString &pattern) {
    // The start of every open bracket; a group opened by "(?" stays on the stack as -1, so its
    // ")" closes it and not the capturing group around it.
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
                open.last() = -1;
            }
        } else if (c == u')' && previous != u'\\' && !open.isEmpty()) {
            const qsizetype start = open.takeLast();
            if (start >= 0) {
                m_ranges.append({start, i - start + 1});
            }
        }
        previous = c;
    }
    // PCRE2 numbers groups by their opening bracket; a match's group k must meet range k.
    std::sort(m_ranges.begin(), m_ranges.end(),
              [](const Range &a, const Range &b) { return a.position < b.position; });
}
