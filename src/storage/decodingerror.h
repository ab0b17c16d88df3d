#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <variant>

/// Why a stored record could not be read: what went wrong, where (the keys leading to it) and a
/// description. A plain value; every decoder returns it instead of throwing.
struct DecodingError {
    enum class Kind {
        keyNotFound,   ///< a required key is missing
        valueNotFound, ///< a required key holds null
        typeMismatch,  ///< a key holds the wrong JSON type
        dataCorrupted, ///< the value has the right type but cannot be used
        invalidRegex,  ///< a stored pattern does not compile
    };

    Kind kind = Kind::dataCorrupted;
    QStringList codingPath;
    QString description;

    static DecodingError keyNotFound(const QString &key);
    static DecodingError valueNotFound(const QString &key);
    static DecodingError typeMismatch(const QString &key, const QString &expected);
    static DecodingError dataCorrupted(const QString &key, const QString &description);

    /// The path key of the array element at `index` ("Index 3").
    static QString indexKey(qsizetype index);

    /// The same error seen from one level further out (`key` prepended to the path).
    DecodingError nestedIn(const QString &key) const;
    /// A readable one-line form: the path (array elements read "Element 3"), then the
    /// description.
    QString message() const;
};

/// Either a decoded value or the error that stopped decoding. Reads like an optional; reading
/// the value of an error (or the error of a value) is a programming fault.
template <typename T>
class DecodeResult final {
public:
    DecodeResult(T value)
        : m_state(std::in_place_index<0>, std::move(value)) {}
    DecodeResult(DecodingError error)
        : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }
    const DecodingError &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, DecodingError> m_state;
};
