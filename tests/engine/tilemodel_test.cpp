/*
 * Exercises TileModel through its public methods: text goes into process(), captured values are
 * queued, and a later turn of the main queue writes them and emits the signals that the spies
 * record. Tests drain that queue with MainQueue::runPending() before they look at what was
 * written, or drive both halves by hand with queueValue() and writeQueuedValues(). Further tests
 * cover the activity counter, which publishes after an interval, the kind chosen from a first
 * value, the change hook with its gate, and the copying, encoding and decoding of settings. Slots
 * ending in _data supply rows to the slot of the same name.
 */
#include "engine/capturegroups.h"
#include "engine/tilemodel.h"
#include "platform/mainqueue.h"
#include "storage/localizable.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Builds the expected caption from the same localized word the tile is compared with, so the tests
// hold in whatever language the strings are looked up. A count of 3 gives "3 ", then the word.
QString updatesCaption(int count) {
    return QString::number(count) + u' ' + Localizable::string(QStringLiteral("updates"));
}

// Turns a JSON literal of a test into an object. The assertion is there for typing mistakes in the
// literal itself; a valid document that is not an object, such as an array, would come back as an
// empty object.
QJsonObject parse(const char *json) {
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray(json), &error);
    Q_ASSERT(error.error == QJsonParseError::NoError);
    return document.object();
}

// Takes the first argument of each recorded emission, in the order of emission, so it suits spies
// on valueChanged, whose first argument is the value. Repeated and empty values stay in the list
// as entries of their own.
QStringList writtenValues(const QSignalSpy &spy) {
    QStringList all;
    for (const auto &arguments : spy) {
        all << arguments.at(0).toString();
    }
    return all;
}

using TileWrite = std::function<void(TileModel &)>;

} // namespace

// The data tables keep their cells as QVariant-compatible types, so a column of this function type
// or of the error kind needs a metatype declaration before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(TileWrite)
Q_DECLARE_METATYPE(DecodingError::Kind)

class TileModelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs the test once per row. Both patterns can match in
    // principle, which is why a row also has a text that does match and the value expected from
    // it.
    void runawayPatternIsStoppedOnEveryLineAndSaidOnce_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("matching");
        QTest::addColumn<QString>("value");
        // The two equal branches give 2^30, over a billion, ways to read the 30 letters, and the
        // "!" makes each of them fail at the end anchor. On "aaa" the pattern succeeds and yields
        // "a", because a repeated group keeps its last round.
        QTest::newRow("alternation of equals")
            << QStringLiteral("(a|a)+$") << QByteArray(30, 'a') + '!' << 200
            << QStringLiteral("aaa") << QStringLiteral("a");
        // Every attempt reads to the end of the line; the time limit stops it.
        QTest::newRow("words and no number, 100 KB")
            << QStringLiteral("(?:\\w+ )+(\\d+)") << QByteArray("alpha beta gamma ").repeated(6000)
            << 3 << QStringLiteral("alpha 42") << QStringLiteral("42");
    }

    // Feeds the same hopeless line several times and expects it to be counted each time but
    // announced once, then checks that the tile still works with a text that its pattern matches.
    void runawayPatternIsStoppedOnEveryLineAndSaidOnce() {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, line);
        QFETCH(int, lines);
        QFETCH(QString, matching);
        QFETCH(QString, value);
        TileModel tile;
        tile.setRegex(pattern);
        QVERIFY(!tile.regexInvalid());
        QSignalSpy stopped(&tile, &TileModel::patternStoppedChanged);
        // The pattern is full of characters that mean something in a regular expression, so it is
        // escaped before it is looked for in the message. One call to ignoreMessage absorbs one
        // warning, and the test fails if that warning does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"pattern \""_s +
                                                              QRegularExpression::escape(pattern) +
                                                              u"\" of a tile was stopped"_s));
        // Together with the single ignored message above this proves "said once": the first
        // warning is absorbed, and a second one that contains "stopped" would reach this rule and
        // fail the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("stopped")));
        for (int i = 0; i < lines; ++i) {
            QElapsedTimer took;
            took.start();
            // A stopped line counts as not matched, so process() returns false. This goes through
            // the overload for UTF-8 bytes, whereas the matching text further down goes through
            // the one for QString.
            QVERIFY(!tile.process(std::string_view(line.constData(), std::size_t(line.size()))));
            // Far from the seconds an unbounded search spends (the speed is
            // bench_runawaypattern's).
            QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
        }
        // Runs whatever the lines may have queued before the counters are read. A value queued by
        // mistake for a stopped line would otherwise stay hidden, and the update count of 0 would
        // prove nothing.
        MainQueue::runPending();
        QCOMPARE(tile.stoppedLines(), lines);
        QCOMPARE(tile.updatesCount(), 0);
        // The tile says so, once, where it would wait for input.
        QVERIFY(tile.patternStopped());
        // With 200 lines stopped there is still one signal, since the state changes with the first
        // of them and stays the same afterwards.
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(tile.headline(), Localizable::string(QStringLiteral("PatternStopped")));
        // A line the pattern does match still gives its value, and the count takes the caption.
        QVERIFY(tile.process(matching));
        MainQueue::runPending();
        QCOMPARE(tile.value(), value);
        // A match does not reset the number of stopped lines; it goes on counting from where it
        // was.
        QCOMPARE(tile.stoppedLines(), lines);
        QCOMPARE(tile.headline(), updatesCaption(1));
    }

    // A new pattern starts again from waiting, and an edit mid-way does not undo a count.
    void aNewPatternIsNoLongerStopped() {
        // Two cases in one tile. While nothing has been written, a new pattern takes the caption
        // back to waiting; once a value has been written, the caption with the count has to
        // survive the change of pattern.
        TileModel tile;
        tile.setRegex(QStringLiteral("(a|a)+$"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was stopped")));
        // patternStopped() is read straight after this call, without draining the queue, so the
        // state has to be set by the time process() returns.
        tile.process(QString(30, u'a') + u'!');
        QVERIFY(tile.patternStopped());
        tile.setRegex(QStringLiteral("(a+)$"));
        QVERIFY(!tile.patternStopped());
        QCOMPARE(tile.headline(), Localizable::string(QStringLiteral("WaitingInput")));
        tile.setRegex(QStringLiteral("(a|a)+$"));
        tile.process(QString(30, u'a') + u'!');
        // The runaway pattern does match this text, so a value is queued and the count becomes 1
        // when the queue runs. That is what separates the last change of pattern from the first
        // one, where the count was still 0.
        tile.process(QStringLiteral("aa"));
        MainQueue::runPending();
        tile.setRegex(QStringLiteral("(a+)$"));
        QCOMPARE(tile.headline(), updatesCaption(1));
    }

    // The warning is given once per pattern, not once per tile. Each ignoreMessage names a part of
    // its own pattern, so a missing second warning, or one that still shows the first pattern,
    // fails the test.
    void anotherRunawayPatternIsSaidAgain() {
        TileModel tile;
        tile.setRegex(QStringLiteral("(a|a)+$"));
        const QString line = QString(30, u'a') + u'!';
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\(a\\|a\\)")));
        tile.process(line);
        // With branches of one and two letters, the 30 letters can be cut up in 1,346,269 ways,
        // which is again too many for the search to finish within its limit.
        tile.setRegex(QStringLiteral("(a|aa)+$"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\(a\\|aa\\)")));
        tile.process(line);
        // The number of stopped lines runs on across setRegex(), one for each pattern here,
        // although the stopped state itself is cleared by a new pattern.
        QCOMPARE(tile.stoppedLines(), 2);
    }

    // Pins down the defaults that other tests build on, among them that a tile without a pattern
    // matches nothing and that two tiles get different ids.
    void newTile() {
        TileModel tile;
        QCOMPARE(tile.tileType(), TileType::text);
        QCOMPARE(tile.tileSize(), TileSize::single);
        QCOMPARE(tile.headline(), Localizable::string(QStringLiteral("WaitingInput")));
        QVERIFY(!tile.compiledRegex());
        QVERIFY(tile.showsMatchField());
        QCOMPARE(tile.externallySetKind(), HeadlineKind::updates);
        QVERIFY(TileModel().id() != tile.id());
        QVERIFY(!tile.process(QStringLiteral("anything")));
    }

    // "matched" is the result of process() and "written" the values that follow from it. They are
    // separate columns because a line can match without giving a value.
    void values_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<QStringList>("written");

        QTest::newRow("case-insensitive") << R"(temp: (\d+))"
                                          << "Temp: 42" << true << QStringList{"42"};
        QTest::newRow("no match") << R"(temp: (\d+))"
                                  << "abc" << false << QStringList();
        // The text does contain "temp", but without a capture group there is nothing to take as a
        // value, so the call reports no match at all.
        QTest::newRow("pattern without group") << "temp"
                                               << "temp: 42" << false << QStringList();
        QTest::newRow("empty pattern") << ""
                                       << "temp: 42" << false << QStringList();
        // The search stops at the first match in a line, so "8 and 9" gives 8 and not 9. The empty
        // line between the two breaks is passed over.
        QTest::newRow("first match of each line")
            << R"((\d+))"
            << "7\n\n8 and 9" << true << QStringList{"7", "8"};
        // A carriage return followed by a line feed may be taken as two breaks with an empty line
        // between them; as empty lines are skipped, the result is the same as for one break.
        QTest::newRow("carriage return and line feed")
            << R"((\d+))"
            << "1\r\n2\r" << true << QStringList{"1", "2"};
        QTest::newRow("unicode line terminators")
            << R"((\d+))" << QString::fromUtf8("1\u20282\u00853\u20294\v5\f6") << true
            << QStringList{"1", "2", "3", "4", "5", "6"};
        // The emoji takes four bytes in UTF-8 but two units in a QString. A capture whose offsets
        // were counted in one form and applied to the other would cut out the wrong characters.
        QTest::newRow("emoji before the value")
            << R"(t: (\d+))" << QString::fromUtf8("\U0001F600 t: 42") << true << QStringList{"42"};
        QTest::newRow("only some lines match") << R"(v=(\w+))"
                                               << "x\nv=a\ny\nv=b" << true << QStringList{"a", "b"};
        // The optional group is skipped while the digits go to group 2. The line counts as
        // matched, but the value comes from group 1, which has none, so nothing is written.
        QTest::newRow("group 1 took no part") << R"((x)?(\d+))"
                                              << "12" << true << QStringList();
        // Unlike a group that took no part, a group that matched the empty string has a value, and
        // that empty value is written and counted.
        QTest::newRow("empty group") << R"(v=(\d*)$)"
                                     << "v=" << true << QStringList{""};
        // The pattern would match even an empty line, so a result of false shows that empty lines
        // are never handed to it.
        QTest::newRow("only line breaks") << R"((.*))"
                                          << "\n\r\n"
                                          << false << QStringList();
    }

    // Checks the two phases in turn: process() answers at once while the spy is still empty, and
    // the values appear after the queue has run. The spy has to be in place before the text is
    // processed, or it could miss an early write.
    void values() {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matched);
        QFETCH(QStringList, written);

        TileModel tile;
        tile.setRegex(pattern);
        QSignalSpy spy(&tile, &TileModel::valueChanged);
        QCOMPARE(tile.process(text), matched);
        QCOMPARE(spy.count(), 0); // values are written on later turns of the main queue
        MainQueue::runPending();
        QCOMPARE(writtenValues(spy), written);
        QCOMPARE(tile.updatesCount(), written.size());
        // A row without values leaves the tile without a last value and with its waiting caption,
        // so these two checks apply just to rows that wrote something.
        if (!written.isEmpty()) {
            QCOMPARE(tile.value(), written.last());
            QCOMPARE(tile.headline(), updatesCaption(int(written.size())));
        }
    }

    // Texts of every length around the 16-byte steps of the line scan, with terminators (and
    // look-alike UTF-8 sequences) anywhere, split as QString would split them.
    void linesMatchAReferenceSplit() {
        // The look-alikes share bytes with real terminators. U+2027 is E2 80 A7 next to E2 80 A8
        // and E2 80 A9 for U+2028 and U+2029, U+00A0 starts with C2 as U+0085 does, and U+00E9
        // ends in A9. A scan that compared single bytes would split at them.
        const QStringList pieces = {"a",
                                    "bc",
                                    "\n",
                                    "\r",
                                    "\r\n",
                                    "\v",
                                    "\f",
                                    QString::fromUtf8("\u2028"),
                                    QString::fromUtf8("\u2029"),
                                    QString::fromUtf8("\u0085"),
                                    QString::fromUtf8("\u2027"),
                                    QString::fromUtf8("\u00A0"),
                                    QString::fromUtf8("\u00E9"),
                                    QString::fromUtf8("\U0001F600")};
        const QString terminators = QString::fromUtf8("\n\v\f\r\u0085\u2028\u2029");
        // The seed is fixed, so each run goes through the same 2000 texts and a failing round can
        // be repeated.
        quint32 seed = 12345;
        const auto next = [&seed] {
            // Unsigned arithmetic wraps at 2^32, which serves as the modulus of this generator.
            // The lowest bits of such a generator repeat after short periods, so they are shifted
            // out before the modulo operations use the number.
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        TileModel tile;
        // The pattern captures a whole line, so the list of written values is exactly the list of
        // lines the scan found.
        tile.setRegex(QStringLiteral("(.+)"));
        for (int round = 0; round < 2000; ++round) {
            QString text;
            // From 0 to 39 pieces of at most four bytes make texts of 0 to 156 bytes, so
            // terminators fall before, across and after many 16-byte borders. Zero pieces also
            // cover the empty text, for which process() has to return false.
            const int count = int(next() % 40);
            for (int i = 0; i < count; ++i) {
                text += pieces.at(qsizetype(next() % pieces.size()));
            }
            QStringList expected;
            QString line;
            // Going by UTF-16 units is enough here, since all seven terminators are single units
            // and the two halves of the emoji can equal none of them.
            for (QChar c : text) {
                if (terminators.contains(c)) {
                    // Leaves out empty lines as the tile does. For "a\r\nbc" the list gets "a" at
                    // the carriage return, nothing at the line feed, and "bc" after the loop.
                    if (!line.isEmpty()) {
                        expected << line;
                    }
                    line.clear();
                } else {
                    line += c;
                }
            }
            // A text need not end in a terminator, so the last line is still waiting here.
            if (!line.isEmpty()) {
                expected << line;
            }
            // The tile lives through all rounds but the spy is new in each, so it holds the values
            // of this round alone.
            QSignalSpy spy(&tile, &TileModel::valueChanged);
            QCOMPARE(tile.process(text), !expected.isEmpty());
            MainQueue::runPending();
            QCOMPARE(writtenValues(spy), expected);
        }
    }

    // Both tiles process the same bytes before either one writes. If the first wrote inside
    // process(), its listeners would run before the second tile had seen the text.
    void everyTileSeesTheTextBeforeAnyValueIsWritten() {
        TileModel first;
        TileModel second;
        first.setRegex(QStringLiteral(R"(a=(\d+))"));
        second.setRegex(QStringLiteral(R"(b=(\d+))"));
        QStringList order;
        connect(&first, &TileModel::valueChanged, this,
                [&](const QString &v) { order << "first " + v; });
        connect(&second, &TileModel::valueChanged, this, [&](const QString &v) {
            // The second tile's value write sees the first's already done; both after processing.
            order << "second " + v;
        });

        // The first tile finds 1 and 3. The second finds 2 in the first line and nothing in the
        // second line, yet its call still returns true, as one matching line is enough.
        const QByteArray text = "a=1 b=2\na=3";
        QVERIFY(first.process(std::string_view(text.constData(), std::size_t(text.size()))));
        QVERIFY(order.isEmpty());
        QVERIFY(second.process(std::string_view(text.constData(), std::size_t(text.size()))));
        QVERIFY(order.isEmpty());
        // Waits with the event loop running instead of calling runPending(), so this also shows
        // that queued writes arrive by themselves. The values of one tile stay together, in the
        // order in which the tiles processed the text.
        QTRY_COMPARE(order, QStringList({"first 1", "first 3", "second 2"}));
    }

    // A batch emits valueChanged per value but updatesCountChanged and headlineChanged once, with
    // the final count. That keeps the cost of the caption independent of the number of values.
    void queuedValuesAreWrittenInOrderWithOneCaption() {
        TileModel tile;
        QSignalSpy values(&tile, &TileModel::valueChanged);
        QSignalSpy counts(&tile, &TileModel::updatesCountChanged);
        QSignalSpy captions(&tile, &TileModel::headlineChanged);
        // queueValue() returns true when the queue was empty before the call and false while other
        // values are already waiting. It can thus tell a caller when a new batch begins.
        QVERIFY(tile.queueValue("1"));
        QVERIFY(!tile.queueValue(""));
        QVERIFY(!tile.queueValue("3"));
        QVERIFY(values.isEmpty());

        tile.writeQueuedValues();
        QCOMPARE(writtenValues(values), QStringList({"1", "", "3"}));
        QCOMPARE(tile.value(), QStringLiteral("3"));
        QCOMPARE(tile.updatesCount(), 3);
        QCOMPARE(counts.count(), 1);
        QCOMPARE(captions.count(), 1);
        QCOMPARE(tile.headline(), updatesCaption(3));
        QVERIFY(!tile.hasQueuedValues());
        // Writing has emptied the queue, so the next value is the first of a new batch again.
        QVERIFY(tile.queueValue("4"));
    }

    // With no receiver connected, the intermediate values have no one to go to, but they must
    // still be counted. The kind comes from "50%", although the tile ends up showing "7".
    void queuedValuesNobodyListensToStillCountAndSetTheKind() {
        TileModel tile;
        tile.queueValue("50%");
        tile.queueValue("x");
        tile.queueValue("7");
        tile.writeQueuedValues();
        // The first value decides the kind, also when it is never shown.
        QCOMPARE(tile.tileType(), TileType::progressCircular);
        QCOMPARE(tile.value(), QStringLiteral("7"));
        QCOMPARE(tile.updatesCount(), 3);
    }

    // Connects and disconnects in several ways between batches, to show that the tile looks for
    // receivers at each write and does not rely on what it found earlier.
    void everyQueuedValueReachesWhoeverListensAtTheTimeOfTheWrite() {
        // Values nobody listens to are not made; whoever listens when a batch is written gets
        // all of it, however receivers came and went before.
        TileModel tile;
        // Queues a list of values and writes them at once, without the main queue, so the test
        // decides exactly who is connected during a write.
        const auto batch = [&tile](std::initializer_list<const char *> values) {
            for (const char *value : values) {
                tile.queueValue(value);
            }
            tile.writeQueuedValues();
        };
        batch({"1", "2"});
        QStringList seen;
        {
            // The connection is tied to this object and ends when the block destroys it, without
            // an explicit disconnect.
            QObject receiver;
            connect(&tile, &TileModel::valueChanged, &receiver,
                    [&](const QString &value) { seen << value; });
            batch({"3", "4"});
        }
        // The receiver went with its object.
        batch({"5", "6"});
        // The spy hears 7 and 8 alone: the call that drops all connections of the tile detaches
        // the spy as well, and it is not connected again.
        QSignalSpy spy(&tile, &TileModel::valueChanged);
        batch({"7", "8"});
        // Every signal of the tile dropped at once.
        disconnect(&tile, nullptr, nullptr, nullptr);
        batch({"9", "10"});
        const QMetaObject::Connection again = connect(&tile, &TileModel::valueChanged, this,
                                                      [&](const QString &value) { seen << value; });
        batch({"11", "12"});
        disconnect(again);
        batch({"13", "14"});
        QCOMPARE(seen, QStringList({"3", "4", "11", "12"}));
        QCOMPARE(writtenValues(spy), QStringList({"7", "8"}));
        QCOMPARE(tile.value(), QStringLiteral("14"));
        // Seven batches of two values make 14, whether or not anyone heard them.
        QCOMPARE(tile.updatesCount(), 14);
        QCOMPARE(tile.headline(), updatesCaption(14));
    }

    // Does for the count and the caption what the previous test does for values. The count rises
    // while no one listens, and a receiver that joins later is told the true total, not a number
    // that starts with its own connection.
    void countsAndCaptionsReachWhoeverListensAtTheTimeOfTheWrite() {
        TileModel tile;
        tile.setValue(QStringLiteral("unheard"));
        QList<qint64> counts;
        int captions = 0;
        {
            QObject receiver;
            connect(&tile, &TileModel::updatesCountChanged, &receiver,
                    [&](qint64 count) { counts << count; });
            connect(&tile, &TileModel::headlineChanged, &receiver, [&] { ++captions; });
            tile.queueValue("a");
            tile.queueValue("b");
            tile.writeQueuedValues();
            tile.setValue(QStringLiteral("c"));
        }
        tile.setValue(QStringLiteral("gone"));
        disconnect(&tile, nullptr, nullptr, nullptr);
        QSignalSpy countSpy(&tile, &TileModel::updatesCountChanged);
        QSignalSpy captionSpy(&tile, &TileModel::headlineChanged);
        tile.setValue(QStringLiteral("d"));
        // "unheard" was the first update, so the batch of two reports 3 in one signal and "c"
        // reports 4. "gone" then takes the count to 5 unheard, which is why the new spy sees 6 for
        // "d".
        QCOMPARE(counts, (QList<qint64>{3, 4}));
        QCOMPARE(captions, 2);
        QCOMPARE(countSpy.count(), 1);
        QCOMPARE(countSpy.at(0).at(0).toLongLong(), 6);
        QCOMPARE(captionSpy.count(), 1);
        QCOMPARE(tile.headline(), updatesCaption(6));
    }

    // The caption belongs to whoever wrote last: a text set by hand replaces the count, and the
    // next value replaces that text with the count again.
    void captionFollowsTheCountAndWhatIsSetInTurn() {
        TileModel tile;
        QSignalSpy captions(&tile, &TileModel::headlineChanged);
        tile.setValue(QStringLiteral("a"));
        tile.setValue(QStringLiteral("b"));
        QCOMPARE(tile.headline(), updatesCaption(2));
        tile.setHeadline(QStringLiteral("own"));
        QCOMPARE(tile.headline(), QStringLiteral("own"));
        tile.setValue(QStringLiteral("c"));
        QCOMPARE(tile.headline(), updatesCaption(3));
        // Reading the property by name goes through the meta-object and has to give the same
        // caption as the direct call.
        QCOMPARE(tile.property("headline").toString(), updatesCaption(3));
        // Two values, the text set by hand and the third value make four changes, and the serial
        // number rises by one for each of them.
        QCOMPARE(captions.count(), 4);
        QCOMPARE(tile.headlineSerial(), quint64(4));
    }

    // Protects against a batch that grows while it is being written. If new values joined the
    // running batch, a listener that feeds the tile on each value could keep the write from
    // ending.
    void valueQueuedWhileValuesAreWrittenWaitsForTheNextWrite() {
        TileModel tile;
        QStringList seen;
        connect(&tile, &TileModel::valueChanged, this, [&](const QString &value) {
            seen << value;
            // A listener that feeds the tile again, as a nested text would.
            if (value == u"1") {
                // A result of true shows that the running batch has already been taken out of the
                // queue, even though "2" is not written yet. QVERIFY returns from the function
                // around it, here the lambda, so a failure does not leave the whole test at once.
                QVERIFY(tile.queueValue("nested"));
            }
        });
        tile.queueValue("1");
        tile.queueValue("2");
        tile.writeQueuedValues();
        QCOMPARE(seen, QStringList({"1", "2"}));
        // The nested value is neither lost nor written early; it waits until the next call.
        QVERIFY(tile.hasQueuedValues());
        tile.writeQueuedValues();
        QCOMPARE(seen, QStringList({"1", "2", "nested"}));
        QCOMPARE(tile.updatesCount(), 3);
    }

    // Text has been processed and a write is pending when the tile is destroyed. The test has no
    // final comparison: it passes if running the queue gets through without reaching into the
    // deleted object.
    void valueWriteOfAGoneTileIsDropped() {
        auto tile = TileModel::create();
        tile->setRegex(QStringLiteral("(.+)"));
        QVERIFY(tile->process(QStringLiteral("value")));
        tile.reset();
        MainQueue::runPending(); // must not touch the deleted tile
    }

    // An activity tile counts texts rather than matches. "counts" lists the number after each
    // text, and the rows differ in what the tile showed before the first one.
    void activityCounting_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("counts");

        // The empty text counts as well, and the text with two lines counts once, so three texts
        // give 3.
        QTest::newRow("from empty")
            << "" << QStringList{"a", "", "line1\nline2"} << QStringList{"1", "2", "3"};
        QTest::newRow("from a word") << "abc" << QStringList{"x"} << QStringList{"1"};
        QTest::newRow("from a number") << "41" << QStringList{"x"} << QStringList{"42"};
        QTest::newRow("from a negative number")
            << "-2" << QStringList{"x", "y"} << QStringList{"-1", "0"};
        // Just a plain whole number is continued. A trailing blank, a sign without digits or a
        // number that does not fit in 64 bits is treated like a word, and counting starts at 1.
        QTest::newRow("from a number with a blank") << "4 " << QStringList{"x"} << QStringList{"1"};
        QTest::newRow("from a sign alone") << "+" << QStringList{"x"} << QStringList{"1"};
        QTest::newRow("from beyond 64 bits")
            << "99999999999999999999" << QStringList{"x"} << QStringList{"1"};
        // The first text reaches 9223372036854775807, the largest signed 64-bit number. The next
        // one starts again at 1 instead of overflowing.
        QTest::newRow("over the largest count")
            << "9223372036854775806" << QStringList{"x", "y", "z"}
            << QStringList{"9223372036854775807", "1", "2"};
    }

    // Separates the counting, which is immediate, from the publishing, which is held back: the
    // first number appears inside the call, and later ones are gathered until the interval is
    // over.
    void activityCounting() {
        QFETCH(QString, start);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, counts);

        TileModel tile;
        tile.setTileType(TileType::activity);
        // A pattern that none of the texts match, to show that activity is counted regardless of
        // it and that process() still returns false.
        tile.setRegex(QStringLiteral("never(matches)"));
        // Setting the start value is an update too, so the count is 1 before the first text and 2
        // + i after text number i. The spies come after it and do not record it.
        tile.setValue(start);
        QSignalSpy spy(&tile, &TileModel::valueChanged);
        QSignalSpy updates(&tile, &TileModel::updatesCountChanged);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QVERIFY(!tile.process(texts.at(i)));
            // Every text is counted at once; the first count is written within the call, the
            // rest together once the publishing interval has passed.
            QCOMPARE(tile.updatesCount(), 2 + i);
            QCOMPARE(writtenValues(spy), QStringList{counts.first()});
        }
        QCOMPARE(updates.size(), 1);
        if (counts.size() > 1) {
            // For three texts from empty the spy holds "1" and "3"; "2" was counted but is never
            // shown. The count signal also comes twice, not three times.
            QTRY_COMPARE(writtenValues(spy), (QStringList{counts.first(), counts.last()}));
            QCOMPARE(updates.size(), 2);
        }
        QCOMPARE(tile.value(), counts.last());
        QCOMPARE(tile.updatesCount(), 1 + texts.size());
        QCOMPARE(tile.tileType(), TileType::activity);
        // Waits for two more intervals to show that publishing ends when there is nothing new,
        // rather than repeating the last number.
        QTest::qWait(2 * TileModel::kActivityPublishMs);
        QCOMPARE(spy.size(), counts.size() > 1 ? 2 : 1);
    }

    // A reset can fall between counting and publishing. Numbers gathered before it must be thrown
    // away, or the tile would jump back from empty to the old count when the interval ends.
    void activityCountsGiveWayToResets() {
        TileModel tile;
        tile.setTileType(TileType::activity);
        for (int i = 0; i < 5; ++i) {
            tile.process(QStringLiteral("x"));
        }
        // The two numbers differ on purpose: five texts are counted, but 2 to 5 still wait to be
        // shown, so there is something pending for the reset to cancel.
        QCOMPARE(tile.value(), QStringLiteral("1"));
        QCOMPARE(tile.updatesCount(), 5);
        // What a reset writes is not overwritten by the counts made before it.
        tile.setUpdatesCount(0);
        tile.setValue(QString());
        QCOMPARE(tile.updatesCount(), 1);
        QTest::qWait(2 * TileModel::kActivityPublishMs);
        QCOMPARE(tile.value(), QString());
        QCOMPARE(tile.updatesCount(), 1);
        // The reset left an empty value, so counting starts at 1 again instead of going on to 6.
        // The count is 2, since the empty value written by the reset was the first update.
        tile.process(QStringLiteral("x"));
        QTRY_COMPARE(tile.value(), QStringLiteral("1"));
        QCOMPARE(tile.updatesCount(), 2);
    }

    // Blanks, tabs and no-break spaces around the value are ignored, but a line break is not, nor
    // is a blank between number and sign. The words for a toggle are matched with their exact
    // case: "true" and "YES" count, "True" and "yes" do not.
    void kindFromTheFirstValue_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<TileType>("kind");

        QTest::newRow("percentage") << "75%" << TileType::progressCircular;
        QTest::newRow("percentage with blanks around") << "  75%  " << TileType::progressCircular;
        QTest::newRow("percentage with tab and no-break space")
            << QString::fromUtf8("\t75%\u00A0") << TileType::progressCircular;
        QTest::newRow("negative fraction percentage") << "-0.5%" << TileType::progressCircular;
        QTest::newRow("blank before the sign") << "75 %" << TileType::text;
        QTest::newRow("percent sign alone") << "%" << TileType::text;
        QTest::newRow("line break before") << "\n75%" << TileType::text;
        QTest::newRow("two percent signs") << "75%%" << TileType::text;
        QTest::newRow("true") << "true" << TileType::toggle;
        QTest::newRow("false") << "false" << TileType::toggle;
        QTest::newRow("YES") << "YES" << TileType::toggle;
        QTest::newRow("NO with blanks") << " NO " << TileType::toggle;
        QTest::newRow("True") << "True" << TileType::text;
        QTest::newRow("yes") << "yes" << TileType::text;
        QTest::newRow("one") << "1" << TileType::text;
        QTest::newRow("plain number") << "42" << TileType::text;
    }

    // The kind is decided once. The later "50%" and "true" would each choose another kind for at
    // least some rows, and they must leave the first decision alone.
    void kindFromTheFirstValue() {
        QFETCH(QString, first);
        QFETCH(TileType, kind);

        TileModel tile;
        QVERIFY(!tile.isInitialized());
        tile.setValue(first);
        QVERIFY(tile.isInitialized());
        QCOMPARE(tile.tileType(), kind);
        tile.setValue(QStringLiteral("50%"));
        tile.setValue(QStringLiteral("true"));
        QCOMPARE(tile.tileType(), kind);
        QCOMPARE(tile.updatesCount(), 3);
    }

    // Setting a kind does not count as a first value, so inference still takes place afterwards.
    // "40%" therefore turns the chart into a progress tile, while "12" suggests no special kind
    // and leaves the chart as it was.
    void storedKindInfersAgainAfterRestore() {
        TileModel chart;
        chart.setTileType(TileType::chart);
        chart.setValue(QStringLiteral("40%"));
        QCOMPARE(chart.tileType(), TileType::progressCircular);

        TileModel other;
        other.setTileType(TileType::chart);
        other.setValue(QStringLiteral("12"));
        QCOMPARE(other.tileType(), TileType::chart);
    }

    // The text the pattern was captured from decides here, not the value: its "signpostEvent:"
    // start makes the tile an interval timer, and the part between the first two colons, "Load",
    // becomes its heading.
    void signpostTileBecomesIntervalTimer() {
        TileModel tile;
        tile.setAutoCaptureString(QStringLiteral("signpostEvent:Load:begin-700000000.5"));
        const QString waiting = tile.headline();
        tile.setValue(QStringLiteral("begin-700000000.5"));
        QCOMPARE(tile.tileType(), TileType::intervalTimer);
        QCOMPARE(tile.autoCaptureHeadline(), std::optional<QString>(QStringLiteral("Load")));
        tile.setValue(QStringLiteral("end-700000001.5"));
        // The caption stays as it was before the first value, although two updates were counted.
        // An interval timer does not get the usual caption with the count.
        QCOMPARE(tile.headline(), waiting);
        QCOMPARE(tile.updatesCount(), 2);
    }

    // The captured text has no second colon and so no name to take. The tile still becomes an
    // interval timer, but a heading set earlier is kept rather than cleared.
    void signpostTextWithoutNameKeepsHeading() {
        TileModel tile;
        tile.setAutoCaptureHeadline(QStringLiteral("kept"));
        tile.setAutoCaptureString(QStringLiteral("signpostEvent:begin"));
        tile.setValue(QStringLiteral("x"));
        QCOMPARE(tile.tileType(), TileType::intervalTimer);
        QCOMPARE(tile.autoCaptureHeadline(), std::optional<QString>(QStringLiteral("kept")));
    }

    // Someone who is typing a pattern passes through invalid states. The tile reports the text as
    // entered and raises the flag, but goes on matching with the last pattern that compiled until
    // a new valid one replaces it.
    void invalidPatternKeepsTheLastValidOne() {
        TileModel tile;
        QSignalSpy invalid(&tile, &TileModel::regexInvalidChanged);
        tile.setRegex(QStringLiteral(R"(temp: (\d+))"));
        QVERIFY(!tile.regexInvalid());

        tile.setRegex(QStringLiteral("("));
        QVERIFY(tile.regexInvalid());
        QCOMPARE(tile.regex(), QStringLiteral("("));
        QVERIFY(tile.process(QStringLiteral("temp: 5")));
        MainQueue::runPending();
        QCOMPARE(tile.value(), QStringLiteral("5"));

        tile.setRegex(QStringLiteral(R"(v=(\d+))"));
        QVERIFY(!tile.regexInvalid());
        QVERIFY(!tile.process(QStringLiteral("temp: 6")));
        QVERIFY(tile.process(QStringLiteral("v=7")));
        MainQueue::runPending();
        QCOMPARE(tile.value(), QStringLiteral("7"));
        // One signal per setRegex() call, including the first, which leaves the flag at false.
        // Receivers must not take the signal as proof that the state changed.
        QCOMPARE(invalid.count(), 3);
    }

    // Here there is no earlier valid pattern to fall back on, so nothing is compiled and even a
    // text equal to the pattern does not match.
    void invalidFirstPatternMatchesNothing() {
        TileModel tile;
        tile.setRegex(QStringLiteral("(unclosed"));
        QVERIFY(tile.regexInvalid());
        QVERIFY(!tile.compiledRegex());
        QVERIFY(!tile.process(QStringLiteral("(unclosed")));
    }

    // "calls" is how often the hook must run for the write. Writes to settings that are stored
    // call it, while runtime state such as value, caption, count or match field does not, so
    // incoming data does not look like an edit.
    void changeHook_data() {
        QTest::addColumn<TileWrite>("write");
        QTest::addColumn<int>("calls");

        // The lambda is wrapped explicitly because a cell must have the type of its column, and a
        // bare lambda has a type of its own.
        QTest::newRow("tileType") << TileWrite([](TileModel &t) { t.setTileType(TileType::chart); })
                                  << 1;
        QTest::newRow("tileSize") << TileWrite([](TileModel &t) { t.setTileSize(TileSize::wide); })
                                  << 1;
        QTest::newRow("regex") << TileWrite([](TileModel &t) { t.setRegex(QStringLiteral("(a)")); })
                               << 1;
        QTest::newRow("invalid regex")
            << TileWrite([](TileModel &t) { t.setRegex(QStringLiteral("(")); }) << 1;
        QTest::newRow("autoCapture")
            << TileWrite([](TileModel &t) { t.setAutoCapture(CaptureGroups::signpost()); }) << 1;
        QTest::newRow("autoCaptureString")
            << TileWrite([](TileModel &t) { t.setAutoCaptureString(QStringLiteral("x")); }) << 1;
        QTest::newRow("backgroundColor")
            << TileWrite([](TileModel &t) { t.setBackgroundColor(TileColor::teal); }) << 1;
        QTest::newRow("historyLength")
            << TileWrite([](TileModel &t) { t.setHistoryLength(30); }) << 1;
        // The tile starts with a history length of 0, so this writes the value it already has. The
        // hook runs all the same, as there is no comparison with the old value.
        QTest::newRow("same historyLength again")
            << TileWrite([](TileModel &t) { t.setHistoryLength(0); }) << 1;
        QTest::newRow("showsMatchField")
            << TileWrite([](TileModel &t) { t.setShowsMatchField(false); }) << 0;
        QTest::newRow("headline") << TileWrite([](TileModel &t) {
            t.setHeadline(QStringLiteral("x"));
        }) << 0;
        QTest::newRow("value") << TileWrite([](TileModel &t) { t.setValue(QStringLiteral("42")); })
                               << 0;
        // The value itself does not call the hook; the one call comes from the change of kind that
        // "75%" brings about.
        QTest::newRow("first value infers a kind")
            << TileWrite([](TileModel &t) { t.setValue(QStringLiteral("75%")); }) << 1;
        QTest::newRow("updatesCount") << TileWrite([](TileModel &t) { t.setUpdatesCount(0); }) << 0;
        QTest::newRow("autoCaptureHeadline")
            << TileWrite([](TileModel &t) { t.setAutoCaptureHeadline(QStringLiteral("h")); }) << 0;
        QTest::newRow("externallySetKind")
            << TileWrite([](TileModel &t) { t.setExternallySetKind(HeadlineKind::headlineText); })
            << 0;
        QTest::newRow("containerShouldChange")
            << TileWrite([](TileModel &t) { t.setContainerShouldChange(true); }) << 0;
        QTest::newRow("reset signal") << TileWrite([](TileModel &t) { t.notifyReset(); }) << 0;
        // The kind is set with the gate closed, so that its own call is not counted and just the
        // counting is measured. The last setting opens the gate again, also in the gated run,
        // where the expected 0 still holds because counting does not call the hook.
        QTest::newRow("activity count") << TileWrite([](TileModel &t) {
            t.setShouldUpdate(false);
            t.setTileType(TileType::activity);
            t.setShouldUpdate(true);
            t.process(QStringLiteral("x"));
        }) << 0;
    }

    // Applies the write to three tiles: one with a hook, one with a hook behind a closed gate, and
    // one without a hook, where the write simply has to go through.
    void changeHook() {
        QFETCH(TileWrite, write);
        QFETCH(int, calls);

        TileModel tile;
        int count = 0;
        tile.setDidUpdate([&](TileModel *changed) {
            // The hook is handed the tile that changed, so one hook can serve several tiles.
            QCOMPARE(changed, &tile);
            ++count;
        });
        write(tile);
        QCOMPARE(count, calls);

        // The gate holds every write back; without a hook nothing happens at all.
        TileModel gated;
        int gatedCount = 0;
        gated.setDidUpdate([&](TileModel *) { ++gatedCount; });
        gated.setShouldUpdate(false);
        write(gated);
        QCOMPARE(gatedCount, 0);

        TileModel bare;
        write(bare);
    }

    // Setters emit their signal even if the value stays the same, so the signal of a second
    // identical write must not be optimised away.
    void everyWritePublishes() {
        TileModel tile;
        QSignalSpy history(&tile, &TileModel::historyLengthChanged);
        QSignalSpy container(&tile, &TileModel::containerShouldChangeChanged);
        QSignalSpy size(&tile, &TileModel::tileSizeChanged);
        tile.setHistoryLength(0);
        tile.setHistoryLength(0);
        QCOMPARE(history.count(), 2);
        tile.setTileSize(TileSize::single);
        tile.setTileSize(TileSize::single);
        QCOMPARE(size.count(), 2);
        // Each size write flips the container signal.
        QCOMPARE(container.count(), 2);
        // The flag starts at false and is flipped twice, false to true to false. Receivers react
        // to the change itself; its value carries no meaning of its own here.
        QCOMPARE(tile.containerShouldChange(), false);

        QSignalSpy reset(&tile, &TileModel::didReset);
        tile.notifyReset();
        QCOMPARE(reset.count(), 1);
    }

    // Copies what belongs to matching (pattern, capture group, captured text, history length) plus
    // the hook, and leaves kind, size and colour at their defaults.
    void copySettings() {
        TileModel source;
        int hooks = 0;
        source.setDidUpdate([&](TileModel *) { ++hooks; });
        source.setRegex(QStringLiteral(R"(Offset\s*\:\s+(.+))"));
        source.setAutoCapture(CaptureGroups::builtIn().at(0));
        source.setAutoCaptureString(QStringLiteral("Offset: 1"));
        source.setHistoryLength(12);
        source.setBackgroundColor(TileColor::red);
        source.setTileSize(TileSize::wide);
        source.setTileType(TileType::chart);
        // Setting up the source has run the hook several times, so the counter is cleared before
        // the part that matters.
        hooks = 0;

        TileModel copy;
        // The hook is copied along with the settings, so writes during the copy could already call
        // it. Closing the gate around the copy keeps a new tile from reporting itself as edited.
        copy.setShouldUpdate(false);
        copy.copySettings(source);
        copy.setShouldUpdate(true);
        QCOMPARE(hooks, 0);
        QCOMPARE(copy.regex(), source.regex());
        QCOMPARE(copy.autoCapture(), source.autoCapture());
        QCOMPARE(copy.autoCaptureString(), source.autoCaptureString());
        QCOMPARE(copy.historyLength(), 12);
        QCOMPARE(copy.tileType(), TileType::text);
        QCOMPARE(copy.tileSize(), TileSize::single);
        QVERIFY(!copy.backgroundColor());
        copy.setHistoryLength(3);
        QCOMPARE(hooks, 1); // the hook was taken over

        // The activity group is the exception: it is dropped together with the activity kind,
        // while the pattern is still taken over. The new tile then starts as an ordinary text
        // tile.
        TileModel activity;
        activity.setTileType(TileType::activity);
        activity.setRegex(QStringLiteral("(.+)"));
        activity.setAutoCapture(CaptureGroups::activity());
        TileModel next;
        next.copySettings(activity);
        QCOMPARE(next.tileType(), TileType::text);
        QVERIFY(!next.autoCapture());
        QCOMPARE(next.regex(), QStringLiteral("(.+)"));
    }

    void encodeWritesNullsForAbsentOptionals() {
        TileModel tile;
        tile.setRegex(QStringLiteral("a(b)"));
        const QJsonObject json = tile.encode();
        // Absent settings appear as explicit nulls, not as missing keys. The raw string needs its
        // own delimiter j because the pattern "a(b)" contains a closing bracket followed by a
        // quote, which would end a plain raw string.
        QCOMPARE(json, parse(R"j({"tileType": "text", "tileSize": "single", "regex": "a(b)",
                                 "autoCapture": null, "autoCaptureString": null,
                                 "backgroundColor": null, "historyLength": 0})j"));
    }

    // Sets every stored setting to something other than its default, so one that was lost on the
    // way would show, and adds a value and a match field setting that must not come back.
    void roundTrip() {
        TileModel tile;
        tile.setTileType(TileType::chart);
        tile.setTileSize(TileSize::wide);
        tile.setRegex(QStringLiteral(R"(Offset\s*\:\s+(.+))"));
        tile.setAutoCapture(CaptureGroups::builtIn().at(0));
        tile.setAutoCaptureString(QStringLiteral("Offset: 345.79"));
        tile.setBackgroundColor(TileColor::indigo);
        // This is 2^53 + 1. A double would round it to 9007199254740992, so the number has to stay
        // an integer through encoding, text and decoding.
        tile.setHistoryLength(9007199254740993); // beyond a double's exact range
        tile.setShowsMatchField(false);
        tile.setValue(QStringLiteral("1"));

        // Through text, as the window file does.
        const QByteArray bytes = QJsonDocument(tile.encode()).toJson();
        const auto decoded = TileModel::decode(QJsonDocument::fromJson(bytes).object());
        // The conditional asks for the error just when decoding failed, so that the message can be
        // built for either outcome.
        QVERIFY2(decoded.ok(), qPrintable(decoded ? QString() : decoded.error().message()));
        const TileModel &copy = *decoded.value();
        QVERIFY(copy.id() != tile.id());
        QCOMPARE(copy.encode(), tile.encode());
        QCOMPARE(copy.tileType(), TileType::chart);
        QCOMPARE(copy.tileSize(), TileSize::wide);
        QCOMPARE(copy.historyLength(), 9007199254740993);
        QCOMPARE(copy.backgroundColor(), std::optional(TileColor::indigo));
        // The heading and the match are not stored. Decoding works them out again by running the
        // capture group on the captured text, where "Offset: 345.79" gives "Offset".
        QCOMPARE(copy.autoCaptureHeadline(), std::optional<QString>(QStringLiteral("Offset")));
        QVERIFY(copy.autoCaptureMatch());
        QCOMPARE(copy.autoCaptureMatch()->numberOfRanges(), 3);
        // Nothing but the settings is stored.
        QVERIFY(copy.showsMatchField());
        // A loaded tile counts as not initialized, so the first value it receives may choose its
        // kind again.
        QVERIFY(!copy.isInitialized());
        QCOMPARE(copy.updatesCount(), 0);
        QVERIFY(copy.value().isEmpty());
        QVERIFY(!copy.didUpdate());
        QVERIFY(copy.shouldUpdate());
    }

    // Input that has to be accepted. A missing optional key and an explicit null mean the same,
    // and a null heading in the last column stands for "no heading expected".
    void decodes_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("historyLength");
        QTest::addColumn<bool>("hasMatch");
        QTest::addColumn<QString>("heading");

        QTest::newRow("without historyLength")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"(a)"})j") << qint64(0)
            << false << QString();
        QTest::newRow("nulls") << QByteArray(R"j({"tileType":"toggle","tileSize":"wide","regex":"",
                "autoCapture":null,"autoCaptureString":null,"backgroundColor":null,
                "historyLength":null})j")
                               << qint64(0) << false << QString();
        QTest::newRow("unknown keys ignored")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"","value":"x",
                "historyLength":40, "extra": [1]})j")
            << qint64(40) << false << QString();
        // JSON does not distinguish 3.0 from 3, so a number without a fractional part is accepted;
        // 1.5 is among the failures further down.
        QTest::newRow("integral double") << QByteArray(R"j({"tileType":"text","tileSize":"single",
                "regex":"","historyLength":3.0})j")
                                         << qint64(3) << false << QString();
        // Without a captured text there is nothing to run the group on, so the tile loads without
        // a match and without an error.
        QTest::newRow("group without text")
            << QByteArray(
                   R"j({"tileType":"text","tileSize":"single","regex":"(a)","autoCapture":)j" +
                   QJsonDocument(CaptureGroups::builtIn().at(0).encode())
                       .toJson(QJsonDocument::Compact) +
                   "}")
            << qint64(0) << false << QString();
        QTest::newRow("signpost group")
            << QByteArray(R"j({"tileType":"intervalTimer","tileSize":"single","regex":"x(.+)",
                "autoCaptureString":"signpostEvent:load:begin-1","autoCapture":)j" +
                          QJsonDocument(CaptureGroups::signpost().encode())
                              .toJson(QJsonDocument::Compact) +
                          "}")
            << qint64(0) << true << QStringLiteral("load");
        // The match is re-created, as for other groups, but the activity group gives no heading.
        QTest::newRow("activity group has no heading")
            << QByteArray(R"j({"tileType":"activity","tileSize":"single","regex":"(.+)",
                "autoCaptureString":"Text","autoCapture":)j" +
                          QJsonDocument(CaptureGroups::activity().encode())
                              .toJson(QJsonDocument::Compact) +
                          "}")
            << qint64(0) << true << QString();
    }

    void decodes() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, historyLength);
        QFETCH(bool, hasMatch);
        QFETCH(QString, heading);

        QJsonParseError parseError;
        const auto document = QJsonDocument::fromJson(json, &parseError);
        // Checks the JSON of the row itself, so that a typing mistake in the table is not taken
        // for a fault of the decoder.
        QCOMPARE(parseError.error, QJsonParseError::NoError);
        const auto decoded = TileModel::decode(document.object());
        QVERIFY2(decoded.ok(), qPrintable(decoded ? QString() : decoded.error().message()));
        const TileModel &tile = *decoded.value();
        QCOMPARE(tile.historyLength(), historyLength);
        QCOMPARE(bool(tile.autoCaptureMatch()), hasMatch);
        // Tells a null string from an empty one: null means that the optional must be absent, and
        // any other string must be present with that text.
        QCOMPARE(tile.autoCaptureHeadline(),
                 heading.isNull() ? std::nullopt : std::optional<QString>(heading));
    }

    // A pattern of the user that does not compile is no reason to refuse the tile. It loads with
    // the flag raised and matches nothing, so the pattern can still be corrected.
    void decodedInvalidPatternMatchesNothing() {
        const auto decoded = TileModel::decode(
            parse("{\"tileType\":\"text\",\"tileSize\":\"single\",\"regex\":\"(unclosed\"}"));
        QVERIFY(decoded.ok());
        QVERIFY(decoded.value()->regexInvalid());
        QVERIFY(!decoded.value()->compiledRegex());
        QVERIFY(!decoded.value()->process(QStringLiteral("(unclosed")));
    }

    // Input that has to be refused, with the kind of error expected. A missing key is keyNotFound,
    // a null valueNotFound, a wrong JSON type typeMismatch, and a string that is not one of the
    // known names dataCorrupted.
    void decodeFailures_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::addColumn<QString>("firstKey");

        using K = DecodingError::Kind;
        const QByteArray colonGroup =
            QJsonDocument(CaptureGroups::builtIn().at(0).encode()).toJson(QJsonDocument::Compact);
        // The damaged groups start from a valid encoded group and change one key each, so the
        // error can come from that key alone.
        QJsonObject brokenGroup = CaptureGroups::builtIn().at(0).encode();
        brokenGroup.remove(QStringLiteral("examples"));
        QJsonObject badPatternGroup = CaptureGroups::builtIn().at(0).encode();
        badPatternGroup.insert(QStringLiteral("regex"), QStringLiteral("(("));

        QTest::newRow("not an object") << QByteArray("[1]") << K::typeMismatch << QString();
        QTest::newRow("tileType missing")
            << QByteArray(R"j({"tileSize":"single","regex":""})j") << K::keyNotFound << "tileType";
        QTest::newRow("tileType a number")
            << QByteArray(R"j({"tileType":1,"tileSize":"single","regex":""})j") << K::typeMismatch
            << "tileType";
        QTest::newRow("tileType upper case")
            << QByteArray(R"j({"tileType":"Text","tileSize":"single","regex":""})j")
            << K::dataCorrupted << "tileType";
        QTest::newRow("tileSize unknown")
            << QByteArray(R"j({"tileType":"text","tileSize":"Wide","regex":""})j")
            << K::dataCorrupted << "tileSize";
        QTest::newRow("tileSize null")
            << QByteArray(R"j({"tileType":"text","tileSize":null,"regex":""})j") << K::valueNotFound
            << "tileSize";
        QTest::newRow("regex missing") << QByteArray(R"j({"tileType":"text","tileSize":"single"})j")
                                       << K::keyNotFound << "regex";
        QTest::newRow("backgroundColor unknown")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"",
                "backgroundColor":"orange"})j")
            << K::dataCorrupted << "backgroundColor";
        QTest::newRow("autoCaptureString a number")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"",
                "autoCaptureString":5})j")
            << K::typeMismatch << "autoCaptureString";
        QTest::newRow("historyLength fractional")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"",
                "historyLength":1.5})j")
            << K::typeMismatch << "historyLength";
        QTest::newRow("historyLength a string")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"",
                "historyLength":"3"})j")
            << K::typeMismatch << "historyLength";
        // The fault lies inside the group, but the path starts with the key of the tile, so
        // firstKey is "autoCapture" and not "examples".
        QTest::newRow("group lacks a key")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"","autoCapture":)j" +
                          QJsonDocument(brokenGroup).toJson(QJsonDocument::Compact) + "}")
            << K::keyNotFound << "autoCapture";
        QTest::newRow("group not an object")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"",
                "autoCapture":"colon-pair"})j")
            << K::typeMismatch << "autoCapture";
        // Stricter than for the tile's own pattern: a group that does not compile makes decoding
        // fail.
        QTest::newRow("group pattern does not compile")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"",
                "autoCaptureString":"a: b","autoCapture":)j" +
                          QJsonDocument(badPatternGroup).toJson(QJsonDocument::Compact) + "}")
            << K::invalidRegex << "autoCapture";
        // The group itself is valid, but its text has no colon to match. A match that cannot be
        // re-created is an error, unlike a missing text.
        QTest::newRow("group does not match its text")
            << QByteArray(R"j({"tileType":"text","tileSize":"single","regex":"",
                "autoCaptureString":"no colon here","autoCapture":)j" +
                          colonGroup + "}")
            << K::dataCorrupted << "autoCapture";
    }

    void decodeFailures() {
        QFETCH(QByteArray, json);
        QFETCH(DecodingError::Kind, kind);
        QFETCH(QString, firstKey);

        QJsonParseError parseError;
        const auto document = QJsonDocument::fromJson(json, &parseError);
        QCOMPARE(parseError.error, QJsonParseError::NoError);
        // An array is passed on as an array. Calling object() on such a document would give an
        // empty object, and the error would be about a missing key instead of the wrong type.
        const QJsonValue value =
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        const auto decoded = TileModel::decode(value);
        QVERIFY(!decoded.ok());
        QCOMPARE(decoded.error().kind, kind);
        // value(0) gives a null string when the path is empty, which is what the row with the
        // array expects, as its error concerns the document as a whole.
        QCOMPARE(decoded.error().codingPath.value(0), firstKey);
    }

    // The wording of this error is part of what is tested, so a change to the message has to be
    // made here as well.
    void missingMatchHasItsDescription() {
        QJsonObject json = parse(R"j({"tileType":"text","tileSize":"single","regex":"",
                                     "autoCaptureString":"nothing"})j");
        json.insert(QStringLiteral("autoCapture"), CaptureGroups::builtIn().at(0).encode());
        const auto decoded = TileModel::decode(json);
        QVERIFY(!decoded.ok());
        QCOMPARE(decoded.error().description,
                 QStringLiteral("Could not re-create the auto capture group first match"));
    }
};

// Starts a QCoreApplication, which gives the timed tests their event loop without needing a
// display. The moc include after it is required because a class with Q_OBJECT is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(TileModelTest)
#include "tilemodel_test.moc"
