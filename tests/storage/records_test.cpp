/*
 * Pins down the JSON form of the stored records and of the coder beneath them. The first tests
 * take single values through the shared encoder and decoder and check which input each refuses;
 * then come dates, which are numbers in JSON but formatted text elsewhere. The rest encode and
 * decode general preferences, app settings and recent items, with an eye to which keys may be
 * absent and which mistakes make a whole record or list fail. Files already on users' disks have
 * this form, so changing an expected value here means old files may no longer load.
 */
#include "storage/appsettings.h"
#include "storage/dateformatter.h"
#include "storage/generalpreferences.h"
#include "storage/jsoncoding.h"
#include "storage/jsondecoder.h"
#include "storage/jsonencoder.h"
#include "storage/recentitem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <limits>

namespace {

// Text that does not decode gives Undefined, which differs from a JSON null. The record decoders
// then get it as their input.
QJsonValue parse(const char *text) {
    const auto value = sharedJSONDecoder().decode(QByteArray(text));
    return value ? *value : QJsonValue(QJsonValue::Undefined);
}

// Leaves out the three keys that may be absent: focusReopenedWindow, enableSignpostData and
// displaySimulatorApps. The limits 4 and 5 differ from the default 3, so a decoder that just
// returned defaults would be noticed.
const QByteArray sevenKeys =
    R"({"showOnTop":false,"persistTilesPerApp":true,"maximumColumns":4,"maximumRows":5,"ignoreLogsWithNoSubsystem":true,"showDefaultTile":false,"ignoredAutoCaptureHeadlines":["A","B"]})";

QJsonObject sevenKeyObject() {
    return QJsonDocument::fromJson(sevenKeys).object();
}

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    void coderWritesBareLiteralsAndReadsThemBack_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("false") << QJsonValue(false) << QByteArray("false");
        QTest::newRow("true") << QJsonValue(true) << QByteArray("true");
        QTest::newRow("number") << QJsonValue(2.5) << QByteArray("2.5");
        // Three characters become six bytes: two quotes around the text and a backslash before the
        // inner one.
        QTest::newRow("text") << QJsonValue(QStringLiteral("a\"b")) << QByteArray("\"a\\\"b\"");
        QTest::newRow("array") << QJsonValue(QJsonArray{1, 2}) << QByteArray("[1,2]");
        QTest::newRow("object") << QJsonValue(QJsonObject{{QStringLiteral("k"), true}})
                                << QByteArray(R"({"k":true})");
    }
    // The bytes are compared exactly, so the encoder may add no spaces or line breaks. The decoder
    // has to accept white space on both sides.
    void coderWritesBareLiteralsAndReadsThemBack() {
        QFETCH(QJsonValue, value);
        QFETCH(QByteArray, bytes);
        const auto encoded = sharedJSONEncoder().encode(value);
        QVERIFY(encoded);
        QCOMPARE(*encoded, bytes);
        const auto decoded = sharedJSONDecoder().decode(" \n" + bytes + "\n");
        QVERIFY(decoded);
        QCOMPARE(*decoded, value);
    }

    // Each row is either incomplete or has something left over after a valid value, such as the
    // ",false" after "true".
    void decoderRefusesWhatIsNotOneValue_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("two literals") << QByteArray("true,false");
        QTest::newRow("truncated object") << QByteArray(R"({"a":)");
        QTest::newRow("word") << QByteArray("nope");
        QTest::newRow("trailing garbage") << QByteArray("[1] x");
    }
    void decoderRefusesWhatIsNotOneValue() {
        QFETCH(QByteArray, bytes);
        const auto decoded = sharedJSONDecoder().decode(bytes);
        QVERIFY(!decoded);
        QVERIFY(!decoded.error().message().isEmpty());
    }

    // JSON has no form for these numbers, and Qt's own writer would silently turn them into null.
    // The last row hides one two objects deep, so the check has to go through nested values.
    void encoderRefusesNonFiniteNumbers_data() {
        QTest::addColumn<QJsonValue>("value");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("nan") << QJsonValue(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("inf in array") << QJsonValue(QJsonArray{1, inf});
        QTest::newRow("-inf in object") << QJsonValue(
            QJsonObject{{QStringLiteral("x"), QJsonObject{{QStringLiteral("y"), -inf}}}});
    }
    void encoderRefusesNonFiniteNumbers() {
        QFETCH(QJsonValue, value);
        QString error;
        QVERIFY(!sharedJSONEncoder().encode(value, &error));
        QVERIFY(error.contains(QStringLiteral("not finite")));
    }

    void datesAreSecondsSince2001() {
        const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        QCOMPARE(JsonEncoder::date(reference).toDouble(), 0.0);
        // 86400500 ms are one day and half a second, hence 86400.5.
        const QDateTime later = reference.addMSecs(86400500);
        QCOMPARE(JsonEncoder::date(later).toDouble(), 86400.5);
        QCOMPARE(*JsonDecoder::date(QJsonValue(86400.5)), later);
        // Negative numbers are valid and lie before the reference date.
        QCOMPARE(*JsonDecoder::date(QJsonValue(-1)), reference.addSecs(-1));
        QVERIFY(!JsonDecoder::date(QJsonValue(QStringLiteral("86400"))));
        // The number is finite but far beyond what a 64-bit count of milliseconds can hold, so it
        // has to be refused before the conversion.
        QVERIFY(!JsonDecoder::date(QJsonValue(1e300)));
    }

    void dateFormatterUsesItsOneFormatInLocalTime() {
        const QDateTime local(QDate(2026, 12, 19), QTime(4, 15, 7), Qt::LocalTime);
        QCOMPARE(sharedDateFormatter().string(local), QStringLiteral("2026-12-19 04:15:07"));
        QCOMPARE(*sharedDateFormatter().date(QStringLiteral("2026-12-19 04:15:07")), local);
        // Reading is strict: a "T" between date and time, or a fraction of a second as in the next
        // check, is refused.
        QVERIFY(!sharedDateFormatter().date(QStringLiteral("2026-12-19T04:15:07")));
        QVERIFY(!sharedDateFormatter().date(QStringLiteral("2026-12-19 04:15:07.5")));
    }

    // These values also end up in the file on first start and stand in for optional keys that are
    // absent.
    void generalDefaultsAreTheRecordOfDefaults() {
        const GeneralPreferences p;
        QVERIFY(p.showOnTop && p.persistTilesPerApp && p.showDefaultTile);
        QVERIFY(p.focusReopenedWindow && p.enableSignpostData && p.displaySimulatorApps);
        QVERIFY(!p.ignoreLogsWithNoSubsystem);
        QCOMPARE(p.maximumColumns, 3);
        QCOMPARE(p.maximumRows, 3);
        QCOMPARE(p.ignoredAutoCaptureHeadlines, QSet<QString>{QStringLiteral("Membership API")});
    }

    void generalWritesAllTenKeysAndReadsBack() {
        GeneralPreferences p;
        // Zero and negative limits pass through unchanged; neither encoding nor decoding corrects
        // them.
        p.maximumColumns = 0;
        p.maximumRows = -2;
        p.enableSignpostData = false;
        p.ignoredAutoCaptureHeadlines = {QStringLiteral("b"), QStringLiteral("a")};
        const QJsonObject object = p.encode().toObject();
        QCOMPARE(object.keys().size(), 10);
        QCOMPARE(object.value(QStringLiteral("maximumRows")), QJsonValue(-2));
        // A QSet has no fixed order, so the headlines are written sorted. Equal preferences then
        // give equal files.
        QCOMPARE(object.value(QStringLiteral("ignoredAutoCaptureHeadlines")),
                 QJsonValue(QJsonArray{QStringLiteral("a"), QStringLiteral("b")}));
        const auto back = GeneralPreferences::decode(object);
        QVERIFY(back);
        QCOMPARE(*back, p);
    }

    // An optional key that is absent gets its default.
    void generalOptionalKeysDefaultToTrue() {
        const auto p = GeneralPreferences::decode(sevenKeyObject());
        QVERIFY(p);
        QVERIFY(p->focusReopenedWindow && p->enableSignpostData && p->displaySimulatorApps);
        QVERIFY(!p->showOnTop);
        QCOMPARE(p->maximumColumns, 4);
        QCOMPARE(p->maximumRows, 5);
        QCOMPARE(p->ignoredAutoCaptureHeadlines,
                 (QSet<QString>{QStringLiteral("A"), QStringLiteral("B")}));

        QJsonObject object = sevenKeyObject();
        // A null counts as absent, so the default true applies, while the explicit false on the
        // next line has to be kept.
        object.insert(QStringLiteral("focusReopenedWindow"), QJsonValue::Null);
        object.insert(QStringLiteral("enableSignpostData"), false);
        const auto q = GeneralPreferences::decode(object);
        QVERIFY(q);
        QVERIFY(q->focusReopenedWindow);
        QVERIFY(!q->enableSignpostData);

        // Without this key the default set of headlines applies, not an empty one.
        object.remove(QStringLiteral("ignoredAutoCaptureHeadlines"));
        QCOMPARE(GeneralPreferences::decode(object)->ignoredAutoCaptureHeadlines,
                 GeneralPreferences().ignoredAutoCaptureHeadlines);
    }

    void generalFailsAsAWhole_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // Undefined: the key is removed
        for (const char *key : {"showOnTop", "persistTilesPerApp", "maximumColumns", "maximumRows",
                                "ignoreLogsWithNoSubsystem", "showDefaultTile"}) {
            QTest::addRow("%s missing", key) << QString::fromLatin1(key) << QJsonValue();
            QTest::addRow("%s null", key)
                << QString::fromLatin1(key) << QJsonValue(QJsonValue::Null);
        }
        // Types are not converted: 1 is no Bool, "3" is no number, 2.5 is no whole number and true
        // is not 1.
        QTest::newRow("showOnTop as number") << QStringLiteral("showOnTop") << QJsonValue(1);
        QTest::newRow("maximumRows as text") << QStringLiteral("maximumRows") << QJsonValue("3");
        QTest::newRow("maximumRows fraction") << QStringLiteral("maximumRows") << QJsonValue(2.5);
        QTest::newRow("maximumRows as Bool") << QStringLiteral("maximumRows") << QJsonValue(true);
        // An optional key may be absent, but if it is there its type has to fit.
        QTest::newRow("focusReopenedWindow as text")
            << QStringLiteral("focusReopenedWindow") << QJsonValue("yes");
        QTest::newRow("headlines not texts")
            << QStringLiteral("ignoredAutoCaptureHeadlines") << QJsonValue(QJsonArray{1});
    }
    void generalFailsAsAWhole() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject object = sevenKeyObject();
        if (value.isUndefined()) {
            object.remove(key);
        } else {
            object.insert(key, value);
        }
        const auto decoded = GeneralPreferences::decode(object);
        QVERIFY(!decoded);
        const QString error = decoded.error().message();
        // The message has to name the key at fault, or the user could not find the mistake in the
        // file.
        QVERIFY2(error.contains(key), qPrintable(error));
    }

    void generalFromOtherJsonFails() {
        QVERIFY(!GeneralPreferences::decode(QJsonArray()));
        QVERIFY(!GeneralPreferences::decode(QJsonValue(true)));
    }

    // The constructor that takes a name sets lastUsed to the current time, but leaves the colour
    // unset. An unset value is left out of the object instead of being written as null.
    // QJsonObject lists its keys sorted, so the expected lists are in alphabetical order.
    void newAppSettingsWritesNoNullOptionals() {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const AppSettings settings(QStringLiteral("Mail"));
        QVERIFY(settings.lastUsed);
        QVERIFY(*settings.lastUsed >= before);
        const QJsonObject object = settings.encode().toObject();
        QCOMPARE(object.keys(),
                 (QStringList{QStringLiteral("lastUsed"), QStringLiteral("processName"),
                              QStringLiteral("useAutoCaptureGroups")}));
        QCOMPARE(object.value(QStringLiteral("useAutoCaptureGroups")), QJsonValue(true));
        QVERIFY(object.value(QStringLiteral("lastUsed")).isDouble());

        // The default constructor sets no date either, which leaves just the two required keys.
        AppSettings bare;
        bare.processName = QStringLiteral("/var/log/x.log");
        QCOMPARE(
            bare.encode().toObject().keys(),
            (QStringList{QStringLiteral("processName"), QStringLiteral("useAutoCaptureGroups")}));
    }

    void appSettingsRoundTrip() {
        AppSettings settings(QStringLiteral("Mail"));
        settings.useAutoCaptureGroups = false;
        settings.defaultTileColor = TileColor::indigo;
        QCOMPARE(settings.encode()[QStringLiteral("defaultTileColor")], QJsonValue("indigo"));
        // Goes all the way through text and not just through the JSON object, so the date has to
        // survive being written as a number and read back.
        const auto back =
            AppSettings::decode(parse(sharedJSONEncoder().encode(settings.encode())->constData()));
        QVERIFY(back);
        QCOMPARE(*back, settings);
    }

    // Null is read like an absent key, and the unknown key "other" is ignored. A missing required
    // key, a colour in the wrong case ("Teal") or a date given as text makes the whole record
    // fail.
    void appSettingsReading_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("hasColor");
        QTest::addColumn<bool>("hasDate");
        QTest::newRow("minimal") << QByteArray(R"({"processName":"a","useAutoCaptureGroups":true})")
                                 << true << false << false;
        QTest::newRow("nulls")
            << QByteArray(
                   R"({"processName":"a","useAutoCaptureGroups":false,"defaultTileColor":null,"lastUsed":null})")
            << true << false << false;
        QTest::newRow("full")
            << QByteArray(
                   R"({"processName":"a","useAutoCaptureGroups":true,"defaultTileColor":"teal","lastUsed":3.25,"other":1})")
            << true << true << true;
        QTest::newRow("no useAutoCaptureGroups")
            << QByteArray(R"({"processName":"a"})") << false << false << false;
        QTest::newRow("no processName")
            << QByteArray(R"({"useAutoCaptureGroups":true})") << false << false << false;
        QTest::newRow("unknown colour")
            << QByteArray(
                   R"({"processName":"a","useAutoCaptureGroups":true,"defaultTileColor":"Teal"})")
            << false << false << false;
        QTest::newRow("date as text")
            << QByteArray(R"({"processName":"a","useAutoCaptureGroups":true,"lastUsed":"2026"})")
            << false << false << false;
    }
    void appSettingsReading() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(bool, hasColor);
        QFETCH(bool, hasDate);
        const auto settings = AppSettings::decode(parse(json.constData()));
        QCOMPARE(settings.ok(), ok);
        // Only a successful result has a record to look into.
        if (ok) {
            QCOMPARE(settings->defaultTileColor.has_value(), hasColor);
            QCOMPARE(settings->lastUsed.has_value(), hasDate);
        }
    }

    // The time ends in 123 ms, so the comparison fails if fractions of a second are lost on the
    // way.
    void recentItemRoundTripAndKinds() {
        const RecentItem item{QStringLiteral("/var/log/syslog"),
                              QDateTime::fromMSecsSinceEpoch(1766117700123, QTimeZone::utc()),
                              RecentItem::Kind::file};
        const QJsonObject object = item.encode().toObject();
        QCOMPARE(object.keys().size(), 3);
        QCOMPARE(object.value(QStringLiteral("kind")), QJsonValue("file"));
        QCOMPARE(*RecentItem::decode(object), item);
        QCOMPARE(RecentItem::kindFor(QStringLiteral("/a")), RecentItem::Kind::file);
        // Only a slash at the start makes a file; one further in does not.
        QCOMPARE(RecentItem::kindFor(QStringLiteral("a/b")), RecentItem::Kind::processName);
        QCOMPARE(RecentItem::rawValue(RecentItem::Kind::processName),
                 QStringLiteral("processName"));
    }

    // Equality includes the time, but id() does not, so an entry keeps its identity when it is
    // opened again.
    void recentItemEqualityAndIdentity() {
        RecentItem a{QStringLiteral("Mail"), QDateTime::currentDateTimeUtc(),
                     RecentItem::Kind::processName};
        RecentItem b = a;
        QCOMPARE(a, b);
        b.lastOpened = a.lastOpened.addSecs(1);
        QVERIFY(!(a == b));
        QCOMPARE(a.id(), b.id());
    }

    // Each row breaks the second element in one way only. The list must fail as a whole, not come
    // back shortened by the bad entry.
    void aBadRecentItemFailsTheWholeList_data() {
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("kind in other case")
            << QByteArray(R"({"name":"b","lastOpened":1,"kind":"File"})");
        QTest::newRow("no lastOpened") << QByteArray(R"({"name":"b","kind":"file"})");
        QTest::newRow("no kind") << QByteArray(R"({"name":"b","lastOpened":1})");
        QTest::newRow("name not text") << QByteArray(R"({"name":2,"lastOpened":1,"kind":"file"})");
    }
    void aBadRecentItemFailsTheWholeList() {
        QFETCH(QByteArray, second);
        const QByteArray list =
            R"([{"name":"a","lastOpened":0,"kind":"processName"},)" + second + "]";
        const auto decoded = JsonCoding<QList<RecentItem>>::decode(parse(list.constData()));
        QVERIFY(!decoded);
        const QString error = decoded.error().message();
        // Elements are counted from zero, so "Element 1" is the second one, the broken one.
        QVERIFY2(error.startsWith(QStringLiteral("Element 1")), qPrintable(error));
        // The first element alone decodes, which proves that the failure above came from the
        // second.
        const QByteArray good = R"([{"name":"a","lastOpened":0,"kind":"processName"}])";
        QCOMPARE(JsonCoding<QList<RecentItem>>::decode(parse(good.constData()))->size(), 1);
    }
};

QTEST_GUILESS_MAIN(RecordsTest)
#include "records_test.moc"
