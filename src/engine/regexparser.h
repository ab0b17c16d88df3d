#pragma once

#include <QList>
#include <QString>

/// Finds where each capture group stands in a pattern text: one range per group, from its "("
/// to its ")" inclusive, in the order the groups open (as PCRE2 numbers them: an outer group
/// before the groups inside it). Positions count
/// UTF-16 units of the pattern. Groups opened by "(?" are not counted; a bracket after a
/// backslash is literal. A plain value.
class RegexParser final {
public:
    struct Range {
        qsizetype position = 0;
        qsizetype length = 0;
        friend bool operator==(const Range &, const Range &) = default;
    };

    explicit RegexParser(const QString &pattern);

    const QList<Range> &ranges() const { return m_ranges; }

private:
    QList<Range> m_ranges;
};
