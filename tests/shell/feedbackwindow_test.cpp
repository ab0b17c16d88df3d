/*
 * Checks what the feedback and message windows show and how an AppMessage passes through JSON. The
 * feedback window is given two callables, one that receives each URL to open and one that supplies
 * the address for a page, so a test can record URLs in a list instead of starting a browser or
 * mail program. The coding test is driven by a table, and QTest runs it once per row. Every test
 * builds its own windows and shares no state with the others.
 */
#include "shell/appmessage.h"
#include "shell/feedbackwindow.h"
#include "shell/messagewindow.h"
#include "storage/localizable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

using Page = WebPages::Page;

class FeedbackWindowTest : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void buttonsOpenTheAddresses();
    void badAddressesOpenNothing();
    void messageWindow();
    void appMessageCoding_data();
    void appMessageCoding();
};

void FeedbackWindowTest::layout() {
    FeedbackWindow window;
    QCOMPARE(window.windowTitle(), u"Send feedback"_qs);
    QCOMPARE(window.size(), QSize(500, 300));
    QStringList texts;
    for (auto *label : window.findChildren<QLabel *>()) {
        texts << label->text();
        QVERIFY(label->wordWrap());
    }
    // The order counts as well as the texts, so adding, removing or rearranging a label in the
    // window fails here.
    QCOMPARE(texts, (QStringList{Localizable::string(u"FeedbackSupport"_qs),
                                 Localizable::string(u"DiscussText"_qs),
                                 Localizable::string(u"ReachOutText"_qs)}));
    QCOMPARE(window.communityButton()->text(), Localizable::string(u"CommunitySupportButton"_qs));
    QCOMPARE(window.mailButton()->text(), Localizable::string(u"SendEmailButton"_qs));
    QCOMPARE(window.communityButton()->width(), 200);
    QCOMPARE(window.mailButton()->width(), 200);
}

void FeedbackWindowTest::buttonsOpenTheAddresses() {
    QList<QUrl> opened;
    // The list is captured by reference and declared before the window, so it outlives the
    // callable that writes to it.
    FeedbackWindow window([&](const QUrl &url) { opened << url; },
                          [](Page page) {
                              return page == Page::SupportMail
                                         ? u"help@example.org"_qs
                                         : u"https://example.org/forum/new"_qs;
                          });
    window.communityButton()->click();
    window.mailButton()->click();
    // The web address is opened as it stands, while the bare mail address gains a mailto: scheme.
    // The list order follows the two clicks.
    QCOMPARE(opened, (QList<QUrl>{QUrl(u"https://example.org/forum/new"_qs),
                                  QUrl(u"mailto:help@example.org"_qs)}));
}

void FeedbackWindowTest::badAddressesOpenNothing() {
    QList<QUrl> opened;
    // Both pages get the same unusable text, so the web path and the mail path are each checked
    // for refusing it.
    FeedbackWindow window([&](const QUrl &url) { opened << url; },
                          [](Page) { return u"no address"_qs; });
    window.communityButton()->click();
    window.mailButton()->click();
    QVERIFY(opened.isEmpty());
}

void FeedbackWindowTest::messageWindow() {
    MessageWindow window;
    QCOMPARE(window.size(), QSize(300, 200));
    QCOMPARE(window.shownText(), Localizable::string(u"No message"_qs));
    // The asterisks must come back unchanged, which shows that the text is not interpreted as
    // Markdown.
    window.setMessage(AppMessage{u"*Not* mark-up"_qs});
    QCOMPARE(window.shownText(), u"*Not* mark-up"_qs);
    window.setMessage(std::nullopt);
    QCOMPARE(window.shownText(), Localizable::string(u"No message"_qs));
}

void FeedbackWindowTest::appMessageCoding_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    // This column has two meanings: the decoded text in a valid row, and the first key of the
    // error's coding path in an invalid one.
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QByteArray(R"({"text":"hello"})") << true << u"hello"_qs;
    QTest::newRow("extra keys") << QByteArray(R"({"text":"a","x":1})") << true << u"a"_qs;
    QTest::newRow("missing text") << QByteArray(R"({"x":1})") << false << u"text"_qs;
    QTest::newRow("text null") << QByteArray(R"({"text":null})") << false << u"text"_qs;
    QTest::newRow("text not a string") << QByteArray(R"({"text":3})") << false << u"text"_qs;
    QTest::newRow("not an object") << QByteArray(R"(["text"])") << false << QString();
}

void FeedbackWindowTest::appMessageCoding() {
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // QJsonDocument::object() gives an empty object for an array document, so the array needs its
    // own branch to reach decode() as an array.
    const QJsonValue value =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    const DecodeResult<AppMessage> message = AppMessage::decode(value);
    QCOMPARE(message.ok(), valid);
    // With an empty path, value(0) yields an empty string, which is what the "not an object" row
    // expects.
    if (!message) {
        // A failure names the key it is about.
        QCOMPARE(message.error().codingPath.value(0), text);
        return;
    }
    QCOMPARE(message->text, text);
    const DecodeResult<AppMessage> again = AppMessage::decode(message->encode());
    QVERIFY(again.ok());
    QCOMPARE(*again, *message);
    // Two equal messages must collapse into one entry, so the hash has to agree with operator==.
    QSet<AppMessage> set{*message, AppMessage{text}};
    QCOMPARE(set.size(), 1);
}

QTEST_MAIN(FeedbackWindowTest)
#include "feedbackwindow_test.moc"
