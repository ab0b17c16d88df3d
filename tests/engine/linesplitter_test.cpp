/*
 * Feeds LineSplitter byte chunks as reads would deliver them and checks which lines come out. For
 * each chunk, prepare hands out room for that many bytes, the test copies them in, and commit
 * passes the finished lines to a sink; finish then delivers what has no terminator yet. Two tests
 * run tables of chunks against expected lines, one with the default length limit and one with a
 * limit of 8 bytes. The other two check how much memory an endless line takes and that the bytes
 * after a line can be read.
 */
#include "engine/linesplitter.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using Chunks = std::vector<std::string>;
using Lines = std::vector<std::string>;
// addColumn and QFETCH need these types known to the meta-type system. Chunks and Lines are the
// same vector type, so one declaration serves both and a second would not compile.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Chunks)

class LineSplitterTest : public QObject {
    Q_OBJECT

private slots:
    void splitsAtEveryTerminator_data() {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<std::string>("unfinished");

        // An empty line is not reported. The same rule lets \r and \n each end a line without a
        // blank piece between them.
        QTest::newRow("two lines and an empty one")
            << Chunks{"a\n\nb\n"} << Lines{"a", "b"} << std::string();
        QTest::newRow("crlf leaves no empty piece")
            << Chunks{"a\r\nb\r\n"} << Lines{"a", "b"} << std::string();
        QTest::newRow("vertical tab and form feed")
            << Chunks{"a\vb\fc\n"} << Lines{"a", "b", "c"} << std::string();
        // The literals are split because a hex escape takes in every hex digit that follows: \x85b
        // would be one escape, not the byte 85 and the letter b.
        QTest::newRow("next line, line and paragraph separators")
            << Chunks{"a\xC2\x85"
                      "b\xE2\x80\xA8"
                      "c\xE2\x80\xA9"
                      "d\n"}
            << Lines{"a", "b", "c", "d"} << std::string();
        QTest::newRow("line cut between reads is joined")
            << Chunks{"Temp: 4", "2\nnext\n"} << Lines{"Temp: 42", "next"} << std::string();
        QTest::newRow("character cut between reads is kept")
            << Chunks{"Caf\xC3", "\xA9\n"} << Lines{"Caf\xC3\xA9"} << std::string();
        QTest::newRow("separator cut between reads") << Chunks{"a\xE2", "\x80",
                                                               "\xA8"
                                                               "b\n"}
                                                     << Lines{"a", "b"} << std::string();
        QTest::newRow("next line cut between reads") << Chunks{"a\xC2", "\x85"
                                                                        "b\n"}
                                                     << Lines{"a", "b"} << std::string();
        // The euro sign starts with E2, like the line separator E2 80 A8, so the first byte alone
        // must not end a line.
        QTest::newRow("other three-byte characters stay")
            << Chunks{"\xE2\x82\xAC 5\n"} << Lines{"\xE2\x82\xAC 5"} << std::string();
        QTest::newRow("unfinished last line")
            << Chunks{"one\ntwo"} << Lines{"one"} << std::string("two");
        QTest::newRow("many reads of one line")
            << Chunks{"a", "b", "c", "d", "\n"} << Lines{"abcd"} << std::string();
        QTest::newRow("three lines and a fragment")
            << Chunks{"{1}\n{2}\n{3}\n{4", "}\n"} << Lines{"{1}", "{2}", "{3}", "{4}"}
            << std::string();
    }

    void splitsAtEveryTerminator() {
        QFETCH(Chunks, chunks);
        QFETCH(Lines, lines);
        QFETCH(std::string, unfinished);

        LineSplitter splitter;
        Lines seen;
        const auto sink = [&](std::string_view line) {
            seen.emplace_back(line);
        };
        for (const std::string &chunk : chunks) {
            std::memcpy(splitter.prepare(chunk.size()), chunk.data(), chunk.size());
            splitter.commit(chunk.size(), sink);
        }
        // Compared before finish, so an unterminated rest that is delivered too early shows up
        // here.
        QCOMPARE(seen, lines);
        seen.clear();
        splitter.finish(sink);
        QCOMPARE(seen, unfinished.empty() ? Lines{} : Lines{unfinished});
        QCOMPARE(splitter.pending(), std::size_t(0));
    }

    void longLinesAreCut_data() {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<int>("cuts");

        // A limit of 8 bytes.
        QTest::newRow("line at the limit stays whole")
            << Chunks{"01234567\nnext\n"} << Lines{"01234567", "next"} << 0;
        QTest::newRow("long line in one read")
            << Chunks{"0123456789ab\nnext\n"} << Lines{"01234567", "next"} << 1;
        // After two reads the line has 8 bytes and is still within the limit. The next read takes
        // it over, and 89ab and cd are dropped up to the line end, counted as one cut.
        QTest::newRow("long line over reads, rest dropped up to its end")
            << Chunks{"0123", "4567", "89ab", "cd\nnext\n"} << Lines{"01234567", "next"} << 1;
        // The eighth byte is C3, the first half of a two-byte character. A cut after 8 bytes would
        // split it, so the line ends after 7.
        QTest::newRow("cut moves back to the start of a character")
            << Chunks{"0123456\xC3\xA9xyz\nnext\n"} << Lines{"0123456", "next"} << 1;
        QTest::newRow("unfinished long line at the end")
            << Chunks{"0123456789"} << Lines{"01234567"} << 1;
        QTest::newRow("terminator of the dropped rest split between reads")
            << Chunks{"0123456789", "ab\xE2",
                      "\x80\xA8"
                      "next\n"}
            << Lines{"01234567", "next"} << 1;
        QTest::newRow("two long lines")
            << Chunks{"aaaaaaaaaaaa\nbbbbbbbbbbbb\n"} << Lines{"aaaaaaaa", "bbbbbbbb"} << 2;
    }

    void longLinesAreCut() {
        QFETCH(Chunks, chunks);
        QFETCH(Lines, lines);
        QFETCH(int, cuts);

        LineSplitter splitter(8);
        Lines seen;
        const auto sink = [&](std::string_view line) {
            seen.emplace_back(line);
        };
        for (const std::string &chunk : chunks) {
            std::memcpy(splitter.prepare(chunk.size()), chunk.data(), chunk.size());
            splitter.commit(chunk.size(), sink);
        }
        splitter.finish(sink);
        QCOMPARE(seen, lines);
        QCOMPARE(splitter.cutLines(), std::size_t(cuts));
    }

    void endlessLineKeepsMemoryBounded() {
        LineSplitter splitter;
        constexpr std::size_t chunk = 256 * 1024;
        const std::string plain(chunk, 'x');
        std::vector<std::size_t> lengths;
        const auto sink = [&](std::string_view line) {
            lengths.push_back(line.size());
        };
        std::size_t largest = 0;
        // One line says so, whatever the length of the line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^quorbel: a line longer than \\d+ bytes was cut")));
        // The one expected warning is consumed by ignoreMessage; a second one that mentions a cut
        // would fail the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("cut")));
        // 64 MiB without a line end, then an ordinary line.
        for (int i = 0; i < 256; ++i) {
            std::memcpy(splitter.prepare(chunk), plain.data(), chunk);
            splitter.commit(chunk, sink);
            largest = std::max(largest, splitter.capacity());
        }
        const std::string tail = "\nshort\n";
        std::memcpy(splitter.prepare(tail.size()), tail.data(), tail.size());
        splitter.commit(tail.size(), sink);
        // The rest of the long line yields no further pieces: there is one line of the full limit,
        // then "short" with its 5 bytes.
        QCOMPARE(lengths, (std::vector<std::size_t>{LineSplitter::kMaximumLine, 5}));
        QVERIFY2(largest < 4 * LineSplitter::kMaximumLine, qPrintable(QString::number(largest)));
        // After the long line the buffer has to be at one maximum line or less, a tighter bound
        // than the one allowed while the line was being read.
        QVERIFY2(splitter.capacity() <= LineSplitter::kMaximumLine,
                 qPrintable(QString::number(splitter.capacity())));
    }

    void linesKeepReadablePaddingAfterThem() {
        LineSplitter splitter;
        const std::string text = "x\n";
        std::memcpy(splitter.prepare(text.size()), text.data(), text.size());
        bool called = false;
        splitter.commit(text.size(), [&](std::string_view line) {
            called = true;
            // Touch every padding byte: ASan reports a read outside the buffer.
            volatile char sum = 0;
            // Goes through data() because the index runs past the view's own size, and adds to a
            // volatile sum so that the reads are not optimized away.
            for (std::size_t i = 0; i < line.size() + LineSplitter::kPadding; ++i) {
                sum = char(sum + line.data()[i]);
            }
        });
        QVERIFY(called);
    }
};

QTEST_GUILESS_MAIN(LineSplitterTest)
#include "linesplitter_test.moc"
