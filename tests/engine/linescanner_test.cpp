/*
 * Compares LineScanner's fast scanning with plain loops that look at one byte at a time.
 * `skipPlain` is tried with every combination of short length, byte position and start, and
 * `forEachLine` with texts that have terminators and non-ASCII bytes in awkward places. The input
 * lies in heap blocks of its exact size, so with the address sanitizer a read past the end fails
 * even where the result is right.
 */
#include "engine/linescanner.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stops at the one-byte terminators 0x0A to 0x0D and at every byte outside ASCII. The latter may
// begin a longer terminator, and it also decides whether a line counts as ASCII.
bool isPlainStop(unsigned char byte) {
    return (byte >= 0x0A && byte <= 0x0D) || byte >= 0x80;
}

// A byte at a time: what the scanner must agree with.
std::size_t referenceSkipPlain(const char *data, std::size_t pos, std::size_t length) {
    // Returns `length` if no stop byte follows, and `pos` unchanged if it is already at the end.
    while (pos < length && !isPlainStop(static_cast<unsigned char>(data[pos]))) {
        ++pos;
    }
    return pos;
}

struct Piece {
    std::string text;
    bool ascii = true;
    bool operator==(const Piece &) const = default;
};

// The expected result of `forEachLine`: the non-empty lines in order, each with its ASCII flag.
// Terminators are recognised by `terminatorAt`, so what this checks is the cutting around them.
std::vector<Piece> referenceLines(std::string_view text) {
    std::vector<Piece> pieces;
    Piece current;
    const auto cut = [&] {
        if (!current.text.empty()) {
            pieces.push_back(current);
        }
        // Also sets the flag back to true, so that one non-ASCII line does not mark the next.
        current = {};
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t width = LineScanner::terminatorAt(text.data(), i, text.size())) {
            cut();
            // The loop adds the last step itself. In "a\xE2\x80\xA8" "b" the separator at 1 is 3
            // bytes wide: `i` becomes 3, then 4, which is the "b".
            i += width - 1;
            continue;
        }
        current.text += text[i];
        // Only bytes of the line count. A terminator such as C2 85 is skipped above, so the lines
        // around it can still be ASCII.
        current.ascii = current.ascii && static_cast<unsigned char>(text[i]) < 0x80;
    }
    cut();
    return pieces;
}

// The text in a heap block of exactly its size, so that reading past it is caught by the
// address sanitizer.
std::unique_ptr<char[]> exactCopy(const std::string &text) {
    // No zero byte is added at the end, as it would hide a read one byte too far.
    auto copy = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), copy.get());
    return copy;
}

} // namespace

class LineScannerTest : public QObject {
    Q_OBJECT

private slots:
    // Every short length the word and vector paths take, with a stop byte (or a byte next to
    // the stop range) at every position, scanned from every start.
    void skipPlainStopsAtTheFirstStopByte() {
        // 0x09, 0x0E and 0x7F lie just outside the stop ranges, 0x0A, 0x0D and 0x80 just inside.
        // 0x8A and 0x8D are 0x0A and 0x0D with the high bit set, which arithmetic on whole words
        // could mix up.
        const unsigned char probes[] = {0x00, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x7F,
                                        0x80, 0x85, 0xC2, 0xE2, 0xFF, 0x20, 0x8A, 0x8D};
        for (std::size_t length = 0; length <= 40; ++length) {
            // With `at` equal to `length` no probe is placed, and the scan has to run to the end.
            for (std::size_t at = 0; at <= length; ++at) {
                for (const unsigned char probe : probes) {
                    std::string text(length, 'a');
                    if (at < length) {
                        text[at] = char(probe);
                    }
                    const auto data = exactCopy(text);
                    // Starts behind the probe count too: with length 20 and a line feed at 5,
                    // start 3 must give 5 but start 6 must give 20.
                    for (std::size_t start = 0; start <= length; ++start) {
                        const std::size_t expected = referenceSkipPlain(data.get(), start, length);
                        const std::size_t found = LineScanner::skipPlain(data.get(), start, length);
                        if (found != expected) {
                            QFAIL(qPrintable(QStringLiteral("length %1, byte 0x%2 at %3, from %4: "
                                                            "%5 instead of %6")
                                                 .arg(length)
                                                 .arg(probe, 2, 16, QLatin1Char('0'))
                                                 .arg(at)
                                                 .arg(start)
                                                 .arg(found)
                                                 .arg(expected)));
                        }
                    }
                }
            }
        }
    }

    void forEachLineCutsAtEveryTerminator_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one short line") << QByteArray("cpu: 5");
        QTest::newRow("two short lines") << QByteArray("a=1\nb=2");
        QTest::newRow("crlf and empty lines") << QByteArray("\r\n\r\nx\r\n\n");
        QTest::newRow("every one-byte terminator") << QByteArray("a\vb\fc\rd\ne");
        QTest::newRow("next line and separators") << QByteArray("a\xC2\x85"
                                                                "b\xE2\x80\xA8"
                                                                "c\xE2\x80\xA9"
                                                                "d");
        QTest::newRow("non-ascii line between ascii ones")
            << QByteArray("first line of text\ncaf\xC3\xA9 au lait, tr\xC3\xA8s bon\nlast");
        // C2 and E2 begin terminators only together with the right bytes after them; here the
        // whole text stays one non-ASCII line.
        QTest::newRow("lone lead bytes are no terminators")
            << QByteArray("a\xC2x\xE2\x80y\xE2z\xC2");
        // The terminator is byte 33, right after 32 plain ones.
        QTest::newRow("terminator as the last byte of a long line")
            << QByteArray("0123456789abcdefghijklmnopqrstuv\n");
        // Two of a separator's three bytes at the end are ordinary text, and the third must not be
        // looked for beyond the block.
        QTest::newRow("separator cut by the end") << QByteArray("0123456789abcdef\xE2\x80");
        QTest::newRow("high byte in the overlapping tail")
            << QByteArray("0123456789abcdefghij\xC3\xA9k");
    }

    void forEachLineCutsAtEveryTerminator() {
        QFETCH(QByteArray, text);
        const std::string bytes = text.toStdString();
        const auto data = exactCopy(bytes);
        std::vector<Piece> pieces;
        // The lines are views into `data`, so each is copied into its piece.
        LineScanner::forEachLine(std::string_view(data.get(), bytes.size()),
                                 [&](std::string_view line, bool ascii) {
                                     pieces.push_back({std::string(line), ascii});
                                 });
        QVERIFY(pieces == referenceLines(bytes));
    }
};

QTEST_APPLESS_MAIN(LineScannerTest)
#include "linescanner_test.moc"
