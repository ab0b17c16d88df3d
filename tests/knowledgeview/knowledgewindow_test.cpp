/*
 * Drives the knowledge base window the way a user would: through openKnowledge, the search field,
 * the list, links in an article and the drawing of each element. Most checks follow one chain,
 * from the name selected in the model to the article shown in the view and the file name recorded
 * in the shared event log. Each test gets a new TileApp, but Arguments, EventLog and
 * KnowledgeBaseModel::current() are shared by the whole process, so tests clear them or measure
 * from a mark. Tests that build a KnowledgeWindow themselves don't open it through the app.
 */
#include "helpers/knowledgeevents.h"
#include "knowledge/knowledgebasemodel.h"
#include "knowledgeview/articleview.h"
#include "knowledgeview/knowledgefilename.h"
#include "knowledgeview/knowledgewindow.h"
#include "knowledgeview/noteview.h"
#include "knowledgeview/openknowledge.h"
#include "platform/mainqueue.h"
#include "shell/tileapp.h"
#include "storage/arguments.h"
#include "storage/eventlog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// Narrows the windows by title first, then by type, because another window could carry a title
// with the same prefix.
QList<KnowledgeWindow *> knowledgeWindows(TileApp &app) {
    QList<KnowledgeWindow *> found;
    for (QWidget *window :
         TileApp::windowsWithTitlePrefix(app.windows(), KnowledgeWindow::titlePrefix())) {
        if (auto *knowledge = qobject_cast<KnowledgeWindow *>(window)) {
            found.append(knowledge);
        }
    }
    return found;
}

// Runs several rounds because an item of the main queue can post events and an event can post new
// items. One pass over both could leave the second half of such a chain undone.
void settle() {
    for (int i = 0; i < 4; ++i) {
        MainQueue::runPending();
        QCoreApplication::processEvents();
    }
}

// An empty string means that the view shows no article, which can be so while the model still has
// a selection.
QString shownFileName(const KnowledgeWindow &window) {
    const auto &article = window.articleView()->article();
    return article ? article->fileName : QString();
}

// Catches the web pages the window would hand to the desktop.
class UrlCatcher final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // Has to be a slot with this name, because QDesktopServices calls the handler by the method
    // name given as a string.
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

class KnowledgeWindowTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test. The factory must be in place before openKnowledge is called, since
    // the "kb" window is made through it.
    void init() {
        Arguments::clear();
        m_app = std::make_unique<TileApp>(TileApp::Services{});
        m_app->setWindowFactory(u"kb"_qs, []() -> QWidget * { return KnowledgeWindow::create(); });
    }

    void cleanup() {
        // The app goes first, and settle() then carries out work that was put off while it was
        // torn down. Only after that can the check below tell whether a model outlived its test.
        m_app.reset();
        settle();
        QCOMPARE(KnowledgeBaseModel::current(), nullptr);
    }

    void openWithANameOpensOneWindow() {
        // Marks the end of the shared log, so that trackedFiles(before) leaves out what earlier
        // tests recorded.
        const qsizetype before = EventLog::shared().log().size();
        openKnowledge(u"credits.md"_qs);
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
        settle();
        KnowledgeWindow *window = knowledgeWindows(*m_app).constFirst();
        QCOMPARE(window->model()->selected(), u"credits.md"_qs);
        QCOMPARE(shownFileName(*window), u"credits.md"_qs);
        QCOMPARE(trackedFiles(before), QStringList{u"credits.md"_qs});
        // The name travels to the new window as an argument. A count of zero shows that it was
        // taken out, so a later window can't pick it up again.
        QCOMPARE(Arguments::count(u"KnowledgeFileName"_qs), 0);
        QTRY_COMPARE(QApplication::activeWindow(), window);

        // A second call switches the same window.
        openKnowledge(u"getting-started-zentra.md"_qs);
        settle();
        QCOMPARE(knowledgeWindows(*m_app).size(), 1);
        QCOMPARE(shownFileName(*window), u"getting-started-zentra.md"_qs);
        // The log holds one entry for each article in the order opened; the switch adds one and
        // doesn't repeat the first.
        QCOMPARE(trackedFiles(before),
                 (QStringList{u"credits.md"_qs, u"getting-started-zentra.md"_qs}));
    }

    void openWithoutANameSelectsTheDefaultArticle() {
        // Starts from an article other than the default, so that the change to default.md further
        // down can be seen.
        openKnowledge(u"credits.md"_qs);
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
        settle();
        KnowledgeWindow *window = knowledgeWindows(*m_app).constFirst();
        // Another window takes the focus first. Without it the knowledge window would be active
        // already, and the last check would pass even if openKnowledge() never raised it.
        auto other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), other.get());

        openKnowledge();
        settle();
        QCOMPARE(knowledgeWindows(*m_app).size(), 1);
        QCOMPARE(window->model()->selected(), u"default.md"_qs);
        QCOMPARE(shownFileName(*window), u"default.md"_qs);
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }

    void openWithoutAnyWindowShowsTheDefaultArticle() {
        const qsizetype before = EventLog::shared().log().size();
        openKnowledge();
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
        QCOMPARE(shownFileName(*knowledgeWindows(*m_app).constFirst()), u"default.md"_qs);
        QCOMPARE(trackedFiles(before), QStringList{u"default.md"_qs});
    }

    // A closed window must let go of its model. The second open then has to make a window of its
    // own instead of switching one that is gone.
    void closingForgetsTheModel() {
        openKnowledge(u"credits.md"_qs);
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
        knowledgeWindows(*m_app).constFirst()->close();
        settle();
        QCOMPARE(KnowledgeBaseModel::current(), nullptr);
        openKnowledge(u"credits.md"_qs);
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
    }

    void searchThatHidesTheSelectionEmptiesTheView() {
        KnowledgeWindow window(new KnowledgeBaseModel(u"credits.md"_qs));
        QVERIFY(window.toolBar()->actions().at(0)->isVisible());
        const int all = window.list()->count();
        // The checks below need a list that a search can shorten while still leaving more than one
        // row.
        QVERIFY(all >= 4);

        // "in" is in several titles but not in "Credits".
        QTest::keyClicks(window.searchField(), u"in"_qs);
        QVERIFY(window.list()->count() > 1);
        QVERIFY(window.list()->count() < all);
        // Hiding the selected row leaves the selection in the model and empties only the view.
        // That is what lets the article return once the search field is cleared.
        QCOMPARE(window.model()->selected(), u"credits.md"_qs);
        QVERIFY(!window.articleView()->article());
        QVERIFY(!window.toolBar()->actions().at(0)->isVisible());
        // The window is never shown, so isVisible() would be false for any of its widgets.
        // isHidden() reads the label's own state instead.
        QVERIFY(window.noTopicsLabel()->isHidden());

        window.searchField()->clear();
        QCOMPARE(window.list()->count(), all);
        QCOMPARE(shownFileName(window), u"credits.md"_qs);

        QTest::keyClicks(window.searchField(), u"no such topic"_qs);
        QCOMPARE(window.list()->count(), 0);
        // A search without any match does drop the selection, unlike one that merely hides the
        // selected row.
        QCOMPARE(window.model()->selected(), QString());
        QVERIFY(!window.noTopicsLabel()->isHidden());

        window.searchField()->clear();
        // The selection was emptied above, so credits.md is shown here only because the search
        // picked it again. The capitals check that matching ignores case.
        QTest::keyClicks(window.searchField(), u"CREDITS"_qs);
        QCOMPARE(window.list()->count(), 1);
        QCOMPARE(shownFileName(window), u"credits.md"_qs);
    }

    void rowsSelectTheirArticle() {
        KnowledgeWindow window(new KnowledgeBaseModel);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidgetItem *credits = nullptr;
        for (int i = 0; i < window.list()->count(); ++i) {
            QListWidgetItem *item = window.list()->item(i);
            if (item->text() == u"Credits"_qs) {
                credits = item;
            }
        }
        QVERIFY(credits);
        const QRect rect = window.list()->visualItemRect(credits);
        // The click goes to the viewport because visualItemRect() gives its rectangle in viewport
        // coordinates.
        QTest::mouseClick(window.list()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(shownFileName(window), u"credits.md"_qs);

        // The arrow keys move the selection; each move records one event.
        window.list()->setFocus();
        // Home puts the selection on the first row before the log is marked, so just the one Down
        // key is counted and it must land on index entry 1.
        QTest::keyClick(window.list(), Qt::Key_Home);
        const qsizetype before = EventLog::shared().log().size();
        QTest::keyClick(window.list(), Qt::Key_Down);
        const QString second = window.model()->index().at(1).fileName;
        QCOMPARE(shownFileName(window), second);
        QCOMPARE(trackedFiles(before), QStringList{second});
    }

    void linkToAnArticleSwitches() {
        KnowledgeWindow window(new KnowledgeBaseModel);
        QLabel *linking = nullptr;
        // Looks for the link in the rendered labels, which also proves that the default article's
        // link to credits.md came out as an href.
        for (QLabel *label : window.articleView()->findChildren<QLabel *>(u"TextElement"_qs)) {
            if (label->text().contains(u"href=\"credits.md\""_qs)) {
                linking = label;
            }
        }
        QVERIFY(linking);
        const qsizetype before = EventLog::shared().log().size();
        // Emitting the label's signal takes the place of a click, whose position would depend on
        // the layout of the text.
        emit linking->linkActivated(u"credits.md"_qs);
        QCOMPARE(shownFileName(window), u"credits.md"_qs);
        QCOMPARE(trackedFiles(before), QStringList{u"credits.md"_qs});
    }

    void webLinkSelectsItsText() {
        UrlCatcher catcher;
        // Catches https links during the test, so a window that did hand the page to the desktop
        // would be noticed here and would not open a browser.
        QDesktopServices::setUrlHandler(u"https"_qs, &catcher, "open");
        KnowledgeWindow window(new KnowledgeBaseModel);
        window.sidebar()->hide();
        const qsizetype before = EventLog::shared().log().size();
        window.openLink(u"https://example.org/page"_qs);
        // The link itself becomes the selection. No article has that name, so the view is empty,
        // yet the address is still recorded as an event.
        QCOMPARE(window.model()->selected(), u"https://example.org/page"_qs);
        QVERIFY(!window.articleView()->article());
        QCOMPARE(trackedFiles(before), QStringList{u"https://example.org/page"_qs});
        QVERIFY(catcher.urls.isEmpty());
        // With no article to show, a hidden sidebar comes back so the user can go on.
        QVERIFY(!window.sidebar()->isHidden());
        // The handler is registered for the whole process, so it has to go before the catcher it
        // points to is destroyed at the end of this test.
        QDesktopServices::unsetUrlHandler(u"https"_qs);
    }

    // Builds a small knowledge base on disk with one article that holds every kind of element,
    // then checks the widget made for each.
    void elementViews() {
        QTemporaryDir dir;
        const auto write = [&dir](const QString &name, const QByteArray &data) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        };
        write(u"toc.md"_qs, "- a.md\n");
        // The title holds HTML on purpose: it must reach the title label and the list as typed.
        // The list of contents names only a.md, so the title in the list comes from the article's
        // heading.
        write(u"a.md"_qs, "# Plain <b>title</b>\n## Second\nSome **bold** text\n"
                          "![missing picture](nowhere.png)\n"
                          "![shot width=120 bordered=1](shot.png)\n"
                          "> A note that is long enough to wrap over more than one line of the "
                          "window, which never makes it any higher\n");
        // Twice as wide as high. With width=120 in the article the height has to follow as 120 *
        // 120 / 240 = 60.
        QImage image(240, 120, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(dir.filePath(u"shot.png"_qs)));

        KnowledgeWindow window(new KnowledgeBaseModel(u"a.md"_qs, dir.path()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ArticleView *view = window.articleView();
        QCOMPARE(view->findChild<QLabel *>(u"ArticleTitle"_qs)->text(), u"Plain <b>title</b>"_qs);
        QCOMPARE(window.list()->item(0)->text(), u"Plain <b>title</b>"_qs);

        const QLabel *heading = view->findChild<QLabel *>(u"HeadingElement"_qs);
        // Plain text format keeps a heading from being read as rich text.
        QCOMPARE(heading->textFormat(), Qt::PlainText);
        QVERIFY(heading->font().bold());
        QVERIFY(heading->font().pointSizeF() > view->font().pointSizeF());

        bool bold = false;
        for (const QLabel *label : view->findChildren<QLabel *>(u"TextElement"_qs)) {
            bold = bold || label->text().contains(u"<b>bold</b>"_qs);
        }
        QVERIFY(bold);

        const QList<QLabel *> images = view->findChildren<QLabel *>(u"ImageElement"_qs);
        QCOMPARE(images.size(), 2);
        // A picture that can't be found still gets a label, marked with this property, so the
        // article keeps its place for it.
        QVERIFY(images.at(0)->property("missingImage").toBool());
        QCOMPARE(images.at(1)->width(), 120);
        QCOMPARE(images.at(1)->height(), 60);
        // The space is what remains of the alternative text after the width and bordered settings
        // are cut out.
        QCOMPARE(images.at(1)->toolTip(), u"shot "_qs);

        const NoteView *note = view->findChild<NoteView *>(u"NoteView"_qs);
        QVERIFY(note);
        // The note text is far too long for one line, but the height stays at the constant
        // whatever the text.
        QCOMPARE(note->height(), NoteView::noteHeight);
    }

    // A name must survive the trip through JSON. A value of the wrong type, or no value at all,
    // gives no result and not an empty name.
    void argumentCoding() {
        const KnowledgeFileName name{u"credits.md"_qs};
        QCOMPARE(name.toJson(), (QJsonObject{{u"name"_qs, u"credits.md"_qs}}));
        QCOMPARE(KnowledgeFileName::fromJson(name.toJson()), name);
        QVERIFY(!KnowledgeFileName::fromJson(QJsonObject{{u"name"_qs, 3}}));
        QVERIFY(!KnowledgeFileName::fromJson(QJsonObject{}));
    }

private:
    // Made anew in init() and destroyed in cleanup(), so no windows carry over from one test to
    // the next.
    std::unique_ptr<TileApp> m_app;
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(KnowledgeWindowTest)
#include "knowledgewindow_test.moc"
