/*
 * Checks UrlRouter in both directions. route() turns an address into a Route with a kind and a
 * value, and the table fixes which addresses name a tile window, which a window id and which are
 * ignored. tileWindowUrl() and windowUrl() build addresses, and encodeEveryByte() sends the built
 * ones back through route(), so the two halves must agree.
 */
#include "platform/urlrouter.h"

#include <QTest>

using Route = UrlRouter::Route;
using Kind = Route::Kind;
// Lets a Route be stored in a column of the test table.
Q_DECLARE_METATYPE(Route)

class UrlRouterTest final : public QObject {
    Q_OBJECT

private slots:
    void route_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Route>("expected");

        const auto tile = [](const QString &name) {
            return Route{Kind::tileWindow, name};
        };
        const auto window = [](const QString &id) {
            return Route{Kind::window, id};
        };
        // A default Route is what route() returns for an address it does not accept. Its value is
        // compared as well, so a refused address must not leave a half-decoded name behind.
        const Route ignored;

        QTest::newRow("encoded space") << "vexmoor://new/My%20App" << tile("My App");
        // Decoding happens once: %25 becomes a percent sign and the 41 after it stays text. A
        // second pass would turn a%41 into aA.
        QTest::newRow("escaped percent") << "vexmoor://new/a%2541" << tile("a%41");
        QTest::newRow("every byte escaped") << "vexmoor://new/%4D%79%41%70%70" << tile("MyApp");
        // Escapes stand for UTF-8 bytes, not characters: the pair c3 a9 makes one é.
        QTest::newRow("lower-case hex") << "vexmoor://new/%c3%a9t%c3%a9" << tile("été");
        QTest::newRow("plain name") << "vexmoor://new/App" << tile("App");
        QTest::newRow("query dropped") << "vexmoor://new/App?x=1" << tile("App");
        QTest::newRow("fragment dropped") << "vexmoor://new/App#part" << tile("App");
        QTest::newRow("query before fragment") << "vexmoor://new/App?x#y" << tile("App");
        QTest::newRow("empty name") << "vexmoor://new/" << tile("");
        QTest::newRow("file path")
            << "vexmoor://new/%2Fvar%2Flog%2Fa.log" << tile("/var/log/a.log");
        // Only the first slash after the host separates; the second belongs to the name.
        QTest::newRow("slashes kept") << "vexmoor://new//var/log/a.log" << tile("/var/log/a.log");
        // The query is cut off before decoding, so an escaped question mark survives as part of
        // the name.
        QTest::newRow("encoded query mark is part of name") << "vexmoor://new/a%3Fb" << tile("a?b");
        QTest::newRow("scheme in capitals") << "VEXMOOR://new/App" << tile("App");
        // The scheme ignores case but the host does not. With a path behind it, "New" is not taken
        // as a window id either.
        QTest::newRow("host in another case") << "vexmoor://New/App" << ignored;
        QTest::newRow("other host") << "vexmoor://other/new/App" << ignored;
        QTest::newRow("bad escape") << "vexmoor://new/a%zz" << ignored;
        QTest::newRow("truncated escape") << "vexmoor://new/a%4" << ignored;
        QTest::newRow("lone percent") << "vexmoor://new/%" << ignored;
        // The bytes FF and FE never occur in UTF-8. The address is refused rather than given
        // replacement characters.
        QTest::newRow("not UTF-8") << "vexmoor://new/%FF%FE" << ignored;
        QTest::newRow("NUL inside the name") << "vexmoor://new/abc%00def" << ignored;
        QTest::newRow("NUL alone") << "vexmoor://new/%00" << ignored;
        // The length is passed because fromUtf16() would otherwise stop at the NUL: 14 units up to
        // the last slash, 3 for abc, 1 for the NUL and 3 for def make 21.
        QTest::newRow("raw NUL") << QString::fromUtf16(u"vexmoor://new/abc\0def", 21) << ignored;
        QTest::newRow("other scheme") << "https://new/App" << ignored;
        QTest::newRow("no authority") << "vexmoor:new/App" << ignored;
        QTest::newRow("empty") << "" << ignored;
        QTest::newRow("window id") << "vexmoor://WelcomeWindow" << window("WelcomeWindow");
        QTest::newRow("tile scene without name") << "vexmoor://new" << window("new");
        QTest::newRow("window id with query") << "vexmoor://kb?x" << window("kb");
        QTest::newRow("nothing after scheme") << "vexmoor://" << ignored;
    }

    void route() {
        QFETCH(QString, url);
        QFETCH(Route, expected);
        const Route actual = UrlRouter::route(url);
        // Compared as numbers, which QCOMPARE can print when they differ.
        QCOMPARE(int(actual.kind), int(expected.kind));
        QCOMPARE(actual.value, expected.value);
    }

    void encodeEveryByte_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("ascii") << "MyApp";
        QTest::newRow("spaces") << "My App";
        QTest::newRow("non-ascii") << "Grüße 日本";
        // Holds a literal %20, which must come back as these three characters and not as a space.
        QTest::newRow("path with query marks") << "/tmp/a?b#c%20.log";
        QTest::newRow("empty") << "";
    }

    // Each UTF-8 byte becomes a percent sign and two hex digits, so the encoded tail is three
    // times as long as the name in bytes: 5 bytes for MyApp give 15 characters. The way back must
    // restore the exact name, even an empty one.
    void encodeEveryByte() {
        QFETCH(QString, name);
        const QString url = UrlRouter::tileWindowUrl(name);
        const QString tail = url.mid(QString("vexmoor://new/").size());
        QCOMPARE(tail.size(), name.toUtf8().size() * 3);
        const Route back = UrlRouter::route(url);
        QCOMPARE(int(back.kind), int(Kind::tileWindow));
        QCOMPARE(back.value, name);
    }

    // Fixes the exact spelling: upper-case hex for tile names, while a window id is written as it
    // stands.
    void myAppExample() {
        QCOMPARE(UrlRouter::tileWindowUrl("MyApp"), "vexmoor://new/%4D%79%41%70%70");
        QCOMPARE(UrlRouter::windowUrl("OnBoarding"), "vexmoor://OnBoarding");
    }
};

QTEST_GUILESS_MAIN(UrlRouterTest)
#include "urlrouter_test.moc"
