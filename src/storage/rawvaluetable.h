#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

/// One row of a fixed table between the values of an enum and the texts stored for them.
/// The texts are spelled out rather than derived from the enumerator names, so renaming an
/// identifier can never change a file format. Plain constexpr data; any thread.
template <typename Enum>
struct RawValue {
    Enum value;
    const char16_t *raw;
};

namespace RawValues {

/// The stored text of `value`; empty when the table has no row for it.
template <typename Enum, std::size_t N>
QString text(const RawValue<Enum> (&table)[N], Enum value) {
    for (const RawValue<Enum> &row : table) {
        if (row.value == value) {
            return QString::fromUtf16(row.raw);
        }
    }
    return {};
}

/// The value whose stored text is exactly `text` (case-sensitive), or none.
template <typename Enum, std::size_t N>
std::optional<Enum> value(const RawValue<Enum> (&table)[N], QStringView text) {
    for (const RawValue<Enum> &row : table) {
        if (text == QStringView(row.raw)) {
            return row.value;
        }
    }
    return std::nullopt;
}

} // namespace RawValues
