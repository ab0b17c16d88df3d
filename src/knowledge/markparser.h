#pragma once

#include <QList>
#include <QString>

#include <limits>
#include <optional>

/// Splits the body of one help article into the elements the knowledge window draws:
/// running text, headings of three levels, images and notes. A pure function of its text;
/// any thread.
class MarkParser final {
public:
    struct ImageOptions {
        QString alt;
        double width = std::numeric_limits<double>::infinity();
        double height = std::numeric_limits<double>::infinity();
        double borderWidth = 0;

        friend bool operator==(const ImageOptions &, const ImageOptions &) = default;
    };

    struct Element {
        struct Kind {
            enum class Type { text, image, heading, note };

            Type type = Type::text;
            /// text, heading and note: the text; image: empty.
            QString text;
            /// image: the image resource's name.
            QString name;
            ImageOptions options;
            /// heading: 1, 2 or 3.
            int level = 0;

            static Kind makeText(const QString &text);
            static Kind makeImage(const QString &name, const ImageOptions &options);
            static Kind makeHeading(int level, const QString &text);
            static Kind makeNote(const QString &text);

            friend bool operator==(const Kind &, const Kind &) = default;
        };

        /// The element's position in the parsed list.
        int id = 0;
        Kind kind;

        friend bool operator==(const Element &, const Element &) = default;
    };

    /// The paragraph break's stand-in while a text block is joined; an article that writes it
    /// gets a paragraph break there.
    static constexpr const char16_t *hardNewLine = u"#hard-new-line#";

    explicit MarkParser(QString string);

    /// The elements in display order; always begins with a text element, and every heading,
    /// image and note follows exactly one text element.
    QList<Element> parse() const;

    /// One buffered run of text lines as one block: lines of a paragraph joined by spaces,
    /// empty lines as paragraph breaks ("\n\n").
    static QString textBlock(const QStringList &lines);
    /// Reads an image line (beginning "![") into the element, or none when it names no image.
    static std::optional<Element::Kind> imageElement(const QString &line);

    /// The element as one line of text, for golden files and test failures.
    static QString describe(const Element &element);

    const QString &string() const { return m_string; }

private:
    QString m_string;
};
