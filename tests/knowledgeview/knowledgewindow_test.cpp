/*
 * Runs the knowledge window inside a real QApplication and checks what it shows, what it selects
 * and what it records in the event log. Some tests open windows through openKnowledge and an app
 * object that is rebuilt for each test; others construct a KnowledgeWindow directly on a model, in
 * two cases over a temporary folder of Markdown and pictures. Opening and layout can finish later
 * than the call that started them, so the checks wait with QTRY_COMPARE or drain the queues with
 * settle() first. The event log is shared by the tests, so they note its size beforehand and
 * compare only what was added after it.
 */
#include "helpers/knowledgeevents.h"
#include "knowledge/knowledgebasemodel.h"
#include "knowledgeview/articletextview.h"
#include "knowledgeview/articleview.h"
#include "knowledgeview/knowledgefilename.h"
#include "knowledgeview/knowledgesetup.h"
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
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// Filters twice: the title prefix narrows the app's windows, then the cast drops a window that
// merely has a similar title. The result may be empty, so callers check its size before they use
// constFirst().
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

// Work on the main queue can post Qt events and events can queue more work, so the two are drained
// in turn. Four rounds let short chains finish, while the fixed count keeps work that requeues
// itself from hanging the test.
void settle() {
    for (int i = 0; i < 4; ++i) {
        MainQueue::runPending();
        QCoreApplication::processEvents();
    }
}

// Gives an empty string when no article is shown, so a comparison with a file name then fails with
// a readable message instead of reading through an empty value.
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
    // QDesktopServices calls this slot by its name, given as a string, so a rename that misses the
    // setUrlHandler call compiles but no longer catches anything.
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

// Qt Test runs each private slot as a test of its own, except init() and cleanup(), which run
// before and after each one.
class KnowledgeWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Arguments are static state that outlives the app object, so they are emptied before the
        // new app can read any left by an earlier test.
        Arguments::clear();
        m_app = std::make_unique<TileApp>(TileApp::Services{});
        KnowledgeSetup::attach(*m_app);
    }

    // The app is destroyed first and the queues are drained after it, so work queued by the
    // teardown is done before the check. A test that leaves a current model behind fails here
    // instead of disturbing the next one.
    void cleanup() {
        m_app.reset();
        settle();
        QCOMPARE(KnowledgeBaseModel::current(), nullptr);
    }

    void openWithANameOpensOneWindow() {
        const qsizetype before = EventLog::shared().log().size();
        openKnowledge(*m_app, u"credits.md"_qs);
        // The window may appear only after events have run, so this polls. It also guards
        // constFirst() below, which needs a list that is not empty.
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
        settle();
        KnowledgeWindow *window = knowledgeWindows(*m_app).constFirst();
        QCOMPARE(window->model()->selected(), u"credits.md"_qs);
        QCOMPARE(shownFileName(*window), u"credits.md"_qs);
        QCOMPARE(trackedFiles(before), QStringList{u"credits.md"_qs});
        // The file name must not stay behind as a stored argument once the window has opened.
        QCOMPARE(Arguments::count(u"KnowledgeFileName"_qs), 0);
        // The window system grants activation in its own time, so an immediate comparison could
        // fail.
        QTRY_COMPARE(QApplication::activeWindow(), window);

        // A second call switches the same window.
        openKnowledge(*m_app, u"getting-started-zentra.md"_qs);
        settle();
        QCOMPARE(knowledgeWindows(*m_app).size(), 1);
        QCOMPARE(shownFileName(*window), u"getting-started-zentra.md"_qs);
        // Still counted from the size noted at the start, so the list holds both openings in
        // order, one event each.
        QCOMPARE(trackedFiles(before),
                 (QStringList{u"credits.md"_qs, u"getting-started-zentra.md"_qs}));
    }

    void openWithoutANameSelectsTheDefaultArticle() {
        openKnowledge(*m_app, u"credits.md"_qs);
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
        settle();
        KnowledgeWindow *window = knowledgeWindows(*m_app).constFirst();
        // Another window takes the activation first. Without it the last check would pass even if
        // openKnowledge did not bring the existing window to the front.
        auto other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), other.get());

        // Without a name the existing window goes to the default article; it does not keep
        // credits.md.
        openKnowledge(*m_app);
        settle();
        QCOMPARE(knowledgeWindows(*m_app).size(), 1);
        QCOMPARE(window->model()->selected(), u"default.md"_qs);
        QCOMPARE(shownFileName(*window), u"default.md"_qs);
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }

    void openWithoutAnyWindowShowsTheDefaultArticle() {
        const qsizetype before = EventLog::shared().log().size();
        openKnowledge(*m_app);
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
        QCOMPARE(shownFileName(*knowledgeWindows(*m_app).constFirst()), u"default.md"_qs);
        QCOMPARE(trackedFiles(before), QStringList{u"default.md"_qs});
    }

    // Opening again after the close must give exactly one window, so the closed one may neither be
    // counted nor be reused as if it were still open.
    void closingForgetsTheModel() {
        openKnowledge(*m_app, u"credits.md"_qs);
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
        knowledgeWindows(*m_app).constFirst()->close();
        settle();
        QCOMPARE(KnowledgeBaseModel::current(), nullptr);
        openKnowledge(*m_app, u"credits.md"_qs);
        QTRY_COMPARE(knowledgeWindows(*m_app).size(), 1);
    }

    // The model's selection and the shown article are separate. A search that hides the selected
    // row empties the view but keeps the selection, so clearing the search brings the article
    // back; a search with no hits drops the selection too.
    void searchThatHidesTheSelectionEmptiesTheView() {
        KnowledgeWindow window(new KnowledgeBaseModel(u"credits.md"_qs));
        QVERIFY(window.toolBar()->actions().at(0)->isVisible());
        const int all = window.list()->count();
        QVERIFY(all >= 4);

        // "in" is in several titles but not in "Credits".
        QTest::keyClicks(window.searchField(), u"in"_qs);
        QVERIFY(window.list()->count() > 1);
        QVERIFY(window.list()->count() < all);
        QCOMPARE(window.model()->selected(), u"credits.md"_qs);
        QVERIFY(!window.articleView()->article());
        QVERIFY(!window.toolBar()->actions().at(0)->isVisible());
        // The window is not shown in this test, so isVisible() would be false for each child
        // widget. isHidden() tells whether the label itself was hidden.
        QVERIFY(window.noTopicsLabel()->isHidden());

        window.searchField()->clear();
        QCOMPARE(window.list()->count(), all);
        QCOMPARE(shownFileName(window), u"credits.md"_qs);

        QTest::keyClicks(window.searchField(), u"no such topic"_qs);
        QCOMPARE(window.list()->count(), 0);
        QCOMPARE(window.model()->selected(), QString());
        QVERIFY(!window.noTopicsLabel()->isHidden());

        window.searchField()->clear();
        // The selection was emptied by the search before, yet the one remaining hit is shown.
        // Upper case against the title "Credits" also shows that case is ignored.
        QTest::keyClicks(window.searchField(), u"CREDITS"_qs);
        QCOMPARE(window.list()->count(), 1);
        QCOMPARE(shownFileName(window), u"credits.md"_qs);
    }

    void rowsSelectTheirArticle() {
        KnowledgeWindow window(new KnowledgeBaseModel);
        window.show();
        // Clicking needs a laid out list, because the row's rectangle is read from the screen
        // geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidgetItem *credits = nullptr;
        for (int i = 0; i < window.list()->count(); ++i) {
            QListWidgetItem *item = window.list()->item(i);
            if (item->text() == u"Credits"_qs) {
                credits = item;
            }
        }
        QVERIFY(credits);
        // visualItemRect() answers in viewport coordinates, so the click is sent to the viewport
        // and not to the list, whose frame could shift the point.
        const QRect rect = window.list()->visualItemRect(credits);
        QTest::mouseClick(window.list()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(shownFileName(window), u"credits.md"_qs);

        // The arrow keys move the selection; each move records one event.
        window.list()->setFocus();
        // Home puts the selection on the first row before the log size is noted, so only the event
        // of the Down key is counted.
        QTest::keyClick(window.list(), Qt::Key_Home);
        const qsizetype before = EventLog::shared().log().size();
        QTest::keyClick(window.list(), Qt::Key_Down);
        // Index 1 is the row below the first, which relies on the unfiltered list having the same
        // order as the model's index.
        const QString second = window.model()->index().at(1).fileName;
        QCOMPARE(shownFileName(window), second);
        QCOMPARE(trackedFiles(before), QStringList{second});
    }

    // Starts on the model's default article, which has to contain a link to credits.md; if that
    // link is taken out of the help text, the QVERIFY on linking fails.
    void linkToAnArticleSwitches() {
        KnowledgeWindow window(new KnowledgeBaseModel);
        ArticleTextView *linking = nullptr;
        for (ArticleTextView *text :
             window.articleView()->findChildren<ArticleTextView *>(u"TextElement"_qs)) {
            if (text->html().contains(u"href=\"credits.md\""_qs)) {
                linking = text;
            }
        }
        QVERIFY(linking);
        const qsizetype before = EventLog::shared().log().size();
        // What the text view reports when the link is clicked or entered with the keyboard.
        emit linking->anchorClicked(QUrl(u"credits.md"_qs));
        QCOMPARE(shownFileName(window), u"credits.md"_qs);
        QCOMPARE(trackedFiles(before), QStringList{u"credits.md"_qs});
    }

    // A web address becomes the selection like a file name and is recorded as such, but no article
    // matches it, so the view goes empty and nothing is passed on to the desktop.
    void webLinkSelectsItsText() {
        UrlCatcher catcher;
        // While this is registered, an https address given to QDesktopServices reaches the catcher
        // and no browser starts during the test.
        QDesktopServices::setUrlHandler(u"https"_qs, &catcher, "open");
        KnowledgeWindow window(new KnowledgeBaseModel);
        window.sidebar()->hide();
        const qsizetype before = EventLog::shared().log().size();
        window.openLink(u"https://example.org/page"_qs);
        QCOMPARE(window.model()->selected(), u"https://example.org/page"_qs);
        QVERIFY(!window.articleView()->article());
        QCOMPARE(trackedFiles(before), QStringList{u"https://example.org/page"_qs});
        QVERIFY(catcher.urls.isEmpty());
        // With no article to show, a hidden sidebar comes back so the user can go on.
        QVERIFY(!window.sidebar()->isHidden());
        // Handlers are registered for the whole process, and this one points to an object local to
        // this function.
        QDesktopServices::unsetUrlHandler(u"https"_qs);
    }

    void elementViews() {
        QTemporaryDir dir;
        // QVERIFY leaves by a plain return, so the lambda has to return void, and a failed open
        // ends only this write.
        const auto write = [&dir](const QString &name, const QByteArray &data) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        };
        // The table of contents lists a.md, which makes it row 0 of the window's list.
        write(u"toc.md"_qs, "- a.md\n");
        // One article with each kind of element. The tags in the title must appear literally, and
        // the first picture names a file that is not written.
        write(u"a.md"_qs, "# Plain <b>title</b>\n## Second\nSome **bold** text\n"
                          "![missing picture](nowhere.png)\n"
                          "![shot width=120 bordered=1](shot.png)\n"
                          "> Short note\n"
                          "> A note that is long enough to wrap over more than one line of the "
                          "window, and then over a few more, because a note that is cut off in "
                          "the middle of a sentence leaves the reader guessing how it ends and "
                          "what the help was trying to say in the first place\n");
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
        // With the default AutoText a label may take text that contains tags for rich text;
        // PlainText shows the characters as written.
        QCOMPARE(heading->textFormat(), Qt::PlainText);
        QVERIFY(heading->font().bold());
        QVERIFY(heading->font().pointSizeF() > view->font().pointSizeF());

        bool bold = false;
        for (const ArticleTextView *text :
             view->findChildren<ArticleTextView *>(u"TextElement"_qs)) {
            bold = bold || text->html().contains(u"<b>bold</b>"_qs);
        }
        QVERIFY(bold);

        const QList<QLabel *> images = view->findChildren<QLabel *>(u"ImageElement"_qs);
        QCOMPARE(images.size(), 2);
        // A missing picture still gets a label, marked by this property, so it counts among the
        // two and keeps its place in the order.
        QVERIFY(images.at(0)->property("missingImage").toBool());
        QCOMPARE(images.at(1)->width(), 120);
        // The source is 240 by 120 and the article asks for width 120, so the height follows as
        // 120 * 120 / 240 = 60.
        QCOMPARE(images.at(1)->height(), 60);
        // The options are cut out of the description, but the space before them stays, hence the
        // trailing blank.
        QCOMPARE(images.at(1)->toolTip(), u"shot "_qs);

        const QList<NoteView *> notes = view->findChildren<NoteView *>(u"NoteView"_qs);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0)->height(), NoteView::noteHeight);
        // A note longer than its height grows until all of its text is in it.
        const ArticleTextView *longText = notes.at(1)->label();
        QVERIFY(notes.at(1)->height() > NoteView::noteHeight);
        QVERIFY(longText->height() >= longText->heightForWidth(longText->width()));
        QVERIFY(notes.at(1)->rect().contains(longText->geometry()));
    }

    // The narrowest window still shows whole lines: pictures scale down to the article's
    // width and text wraps at it, also a word longer than a line.
    void narrowWindowWrapsInsteadOfScrolling() {
        QTemporaryDir dir;
        const auto write = [&dir](const QString &name, const QByteArray &data) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        };
        write(u"toc.md"_qs, "- a.md\n");
        // Each element here is wider than the smallest window unless it adapts: a picture set to
        // 480, one 900 wide by nature, and long identifiers without spaces in a paragraph and in a
        // note.
        write(u"a.md"_qs, "# Narrow\nSome text before the picture, long enough to fill a line "
                          "or two of the article at the window's smallest width.\n"
                          "![shot width=480 bordered=1](shot.png)\n"
                          "A long word: `QUORBEL_SUBSYSTEM=com.example.networking.backend."
                          "connection.pool`\n"
                          "![natural](wide.png)\n"
                          "> A note with `a_rather_long_identifier_that_does_not_fit_anywhere`\n");
        QImage image(960, 540, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(dir.filePath(u"shot.png"_qs)));
        QImage wide(900, 100, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        QVERIFY(wide.save(dir.filePath(u"wide.png"_qs)));

        KnowledgeWindow window(new KnowledgeBaseModel(u"a.md"_qs, dir.path()));
        window.resize(KnowledgeWindow::minimumWidth, KnowledgeWindow::minimumHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The size is spelled out besides the constants used above. It also shows that the wide
        // content does not force the window to grow.
        QCOMPARE(window.size(), QSize(550, 400));
        settle();
        auto *scroll = window.findChild<QScrollArea *>(u"ArticleScroll"_qs);
        QVERIFY(scroll);
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        // A bar can be hidden and still have a range; a maximum of 0 means there is nothing to
        // scroll to.
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        const int viewport = scroll->viewport()->width();
        // If the viewport had room for 480 pixels, the first picture would fit unscaled and the
        // checks below would prove nothing about shrinking.
        QVERIFY(viewport < 480);
        // QRect::right() is left + width - 1, so a widget at 0 that fills a viewport of 400 ends
        // at 399 and passes, while one pixel more fails.
        const auto insideViewport = [&](QWidget *widget) {
            const QRect shown(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
            return shown.left() >= 0 && shown.right() < viewport;
        };
        // Searches by type without an object name, so the text inside the note is measured as well
        // as the plain paragraphs.
        const QList<ArticleTextView *> texts =
            window.articleView()->findChildren<ArticleTextView *>();
        QVERIFY(texts.size() >= 4);
        for (ArticleTextView *text : texts) {
            if (text->isVisible()) {
                QVERIFY2(insideViewport(text), qPrintable(text->toPlainText()));
                // A word that could not be broken would push the ideal width past the viewport.
                // The extra pixel allows for fractional text widths.
                QVERIFY(text->document()->idealWidth() <= text->viewport()->width() + 1);
                QVERIFY(text->height() >= text->heightForWidth(text->width()));
                // The measured height is the height the shown text takes.
                QCOMPARE(text->heightForWidth(text->width()),
                         qCeil(text->document()->size().height()));
            }
        }
        const QList<QLabel *> images =
            window.articleView()->findChildren<QLabel *>(u"ImageElement"_qs);
        QCOMPARE(images.size(), 2);
        for (QLabel *shown : images) {
            QVERIFY(insideViewport(shown));
        }
        // Scaled, not cropped: the proportions stay.
        QCOMPARE(images.at(0)->height(), qRound(images.at(0)->width() * 540.0 / 960.0));
        // The source is 900 by 100, so a label 450 wide would have to be 50 high.
        QCOMPARE(images.at(1)->height(), qRound(images.at(1)->width() * 100.0 / 900.0));

        // Wide again, the picture is back at its given width.
        window.resize(1000, 600);
        settle();
        // The picture returns to the width from the article, neither its natural 960 nor the new
        // viewport width, and 480 * 540 / 960 gives the height of 270.
        QTRY_COMPARE(images.at(0)->width(), 480);
        QCOMPARE(images.at(0)->height(), 270);
    }

    // The strip under the title stays while no article is shown: only its button goes, so
    // the sidebar does not jump.
    void toolbarStripStaysWithoutAnArticle() {
        KnowledgeWindow window(new KnowledgeBaseModel(u"credits.md"_qs));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        const QRect strip = window.toolBar()->geometry();
        // Mapped to the window because a position relative to the parent would not change if the
        // parent itself moved.
        const QPoint sidebarAt = window.sidebar()->mapTo(&window, QPoint(0, 0));
        // Two strips without height would also compare equal below.
        QVERIFY(strip.height() > 0);

        // A name without an article is enough to empty the view.
        window.model()->select(u"no-such-article.md"_qs);
        settle();
        QVERIFY(!window.articleView()->article());
        QVERIFY(window.toolBar()->isVisible());
        QCOMPARE(window.toolBar()->geometry(), strip);
        QCOMPARE(window.sidebar()->mapTo(&window, QPoint(0, 0)), sidebarAt);
        QVERIFY(!window.toolBar()->actions().at(0)->isVisible());
        auto *title = window.toolBar()->findChild<QLabel *>();
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->text(), window.windowTitle());
    }

    void sidebarCommandInTheViewMenu() {
        KnowledgeWindow window(new KnowledgeBaseModel(u"credits.md"_qs));
        // As the application's menus are installed: a Window menu is on the bar already.
        window.menuBar()->addMenu(u"&File"_qs)->setObjectName(u"File"_qs);
        window.menuBar()->addMenu(u"&Window"_qs)->setObjectName(u"Window"_qs);
        window.show();
        // Shortcuts work only in the active window, so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList menus;
        for (QAction *action : window.menuBar()->actions()) {
            menus << action->menu()->objectName();
        }
        // The view menu is put in front of the Window menu, not appended. Object names are
        // compared because titles carry the & of their mnemonics.
        QCOMPARE(menus, (QStringList{u"File"_qs, u"View"_qs, u"Window"_qs}));
        QAction *command = window.sidebarCommand();
        QCOMPARE(window.menuBar()->actions().at(1)->menu()->actions(), QList<QAction *>{command});
        QCOMPARE(command->shortcut(), QKeySequence(u"Ctrl+Alt+S"_qs));
        QCOMPARE(command->text(), u"Hide Sidebar"_qs);

        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(window.sidebar()->isHidden());
        QCOMPARE(command->text(), u"Show Sidebar"_qs);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!window.sidebar()->isHidden());
        QCOMPARE(command->text(), u"Hide Sidebar"_qs);

        // With no article the sidebar is all there is: it cannot be hidden then.
        window.model()->select(QString());
        QVERIFY(!command->isEnabled());
        // Triggers the action directly, past the menu and the shortcut, and the sidebar must still
        // stay.
        command->trigger();
        QVERIFY(!window.sidebar()->isHidden());
    }

    // The name travels as a JSON object with the key "name". Decoding gives either a value or an
    // error: a number under that key, a missing key and a bare string are each refused, and the
    // error for the number mentions the key.
    void argumentCoding() {
        const KnowledgeFileName name{u"credits.md"_qs};
        QCOMPARE(name.encode(), QJsonValue(QJsonObject{{u"name"_qs, u"credits.md"_qs}}));
        QCOMPARE(*KnowledgeFileName::decode(name.encode()), name);
        const auto notText = KnowledgeFileName::decode(QJsonObject{{u"name"_qs, 3}});
        QVERIFY(!notText);
        QVERIFY2(notText.error().message().contains(u"name"_qs),
                 qPrintable(notText.error().message()));
        QVERIFY(!KnowledgeFileName::decode(QJsonObject{}));
        QVERIFY(!KnowledgeFileName::decode(QJsonValue(u"credits.md"_qs)));
    }

private:
    // Made in init() and destroyed in cleanup(), so windows opened through it do not carry over to
    // the next test.
    std::unique_ptr<TileApp> m_app;
};

// Widgets need a QApplication, which this main function creates.
QTEST_MAIN(KnowledgeWindowTest)
#include "knowledgewindow_test.moc"
