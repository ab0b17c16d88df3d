/*
 * Checks the row that shows one recent name: its symbol, its click action, its hover state, its
 * tooltip and its focus mark. Events are sent to the widget directly or through QTest, and the
 * drawn result is compared by grabbing the widget as an image. The symbol, tooltip and focus tests
 * are table driven, with a _data function supplying the rows for the test of the same name.
 */
#include "shell/recentitemview.h"

#include <QEnterEvent>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

class RecentItemViewTest : public QObject {
    Q_OBJECT

private slots:
    void symbol_data();
    void symbol();
    void clickRunsTheActionWithTheName();
    void hoverAndLongNames();
    void toolTipShowsTheNameVerbatim_data();
    void toolTipShowsTheNameVerbatim();
    void keyboardFocusDrawsAMark_data();
    void keyboardFocusDrawsAMark();
};

void RecentItemViewTest::symbol_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("file path") << u"/var/log/syslog"_qs << u"doc"_qs;
    QTest::newRow("process name") << u"myapp"_qs << u"macwindow"_qs;
    // Only a slash at the very start makes a name count as a file path; one further on leaves it a
    // process name.
    QTest::newRow("slash further on") << u"my/app"_qs << u"macwindow"_qs;
    QTest::newRow("empty") << QString() << u"macwindow"_qs;
}

void RecentItemViewTest::symbol() {
    QFETCH(QString, name);
    QFETCH(QString, symbol);
    QCOMPARE(RecentItemView::symbolName(name), symbol);
    QVERIFY(!RecentItemView::symbolIcon(name).isNull());
}

void RecentItemViewTest::clickRunsTheActionWithTheName() {
    QStringList clicked;
    RecentItemView row(u"myapp"_qs, true, 4, true, [&](const QString &name) { clicked << name; });
    row.show();
    QTest::mouseClick(&row, Qt::LeftButton);
    QCOMPARE(clicked, QStringList{u"myapp"_qs});
    QCOMPARE(row.toolTip(), u"myapp"_qs);
}

void RecentItemViewTest::hoverAndLongNames() {
    // The name is over 200 characters long, far too wide for the 150 pixels given to the row
    // below.
    const QString longName = u"/var/log/"_qs + QString(200, u'x') + u"/end.log"_qs;
    RecentItemView row(longName, false, 2, false, {});
    row.resize(150, row.sizeHint().height());
    row.show();
    QVERIFY(!row.isHovering());
    // Sending the events directly keeps the hover check independent of where the real mouse
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&row, &enter);
    QVERIFY(row.isHovering());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&row, &leave);
    QVERIFY(!row.isHovering());
    // One line, whatever the width; the whole name stays available as the tooltip.
    QCOMPARE(row.sizeHint().height(), row.fontMetrics().height() + 4);
    QCOMPARE(row.toolTip(), longName);
    QVERIFY(!row.grab().isNull());
}

void RecentItemViewTest::toolTipShowsTheNameVerbatim_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"myapp"_qs;
    QTest::newRow("path with a tag") << u"/tmp/<b>not bold</b>.log"_qs;
    // Treated as HTML, this name would lose its tag and have its double spaces collapsed, so it
    // checks both kinds of escaping.
    QTest::newRow("path with an image tag") << u"/tmp/<img src=\"x.png\">  two  spaces"_qs;
    // The name itself contains the five characters of the entity, and they must not turn into a
    // lone ampersand.
    QTest::newRow("ampersand") << u"/tmp/a&amp;b.log"_qs;
}

void RecentItemViewTest::toolTipShowsTheNameVerbatim() {
    QFETCH(QString, name);
    RecentItemView row(name, true, 4, true, {});
    const QString tip = row.toolTip();
    // The tooltip shows exactly what a rich-text tooltip renders.
    QString shown = tip;
    // Qt picks plain or rich text for a tooltip with this same function, so the test takes the
    // branch the user would see.
    if (Qt::mightBeRichText(tip)) {
        QTextDocument document;
        document.setHtml(tip);
        shown = document.toPlainText();
    }
    QCOMPARE(shown, name);
}

void RecentItemViewTest::keyboardFocusDrawsAMark_data() {
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("marked");
    QTest::newRow("Tab") << Qt::TabFocusReason << true;
    QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason << true;
    QTest::newRow("click") << Qt::MouseFocusReason << false;
    QTest::newRow("window activated") << Qt::ActiveWindowFocusReason << false;
}

void RecentItemViewTest::keyboardFocusDrawsAMark() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, marked);
    QWidget window;
    // A second focusable widget is needed so that focus has somewhere to be before the row gets it
    // and after it leaves.
    auto *before = new QPushButton(u"before"_qs, &window);
    auto *row = new RecentItemView(u"myapp"_qs, true, 4, true, {}, &window);
    row->setGeometry(0, 40, 180, row->sizeHint().height());
    before->setGeometry(0, 0, 80, 30);
    window.resize(200, 80);
    window.show();
    // A widget reports hasFocus() only in the active window, so the focus steps cannot start
    // earlier.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    const QImage unfocused = row->grab().toImage();

    row->setFocus(reason);
    QVERIFY(row->hasFocus());
    QCOMPARE(row->showsFocusMark(), marked);
    // One comparison serves both cases: keyboard reasons must change the pixels, while a click or
    // window activation must leave the image identical to the unfocused one.
    QCOMPARE(row->grab().toImage() != unfocused, marked);

    // Leaving takes the mark away.
    before->setFocus(Qt::TabFocusReason);
    QVERIFY(!row->showsFocusMark());
    // The image must match the first one exactly, so no trace of the mark may stay behind after a
    // repaint.
    QCOMPARE(row->grab().toImage(), unfocused);
}

QTEST_MAIN(RecentItemViewTest)
#include "recentitemview_test.moc"
