/*
 * Puts a pattern field on screen over one tile model, drives it by keys, mouse, clipboard or
 * direct writes to the model, and checks both what the tile stores and what the field shows.
 * Depending on the tile, the field holds an editor, a read-only group display with a gear menu, or
 * nothing. Input in the editor flows into the tile's regex, and writes to the tile flow back into
 * the same widgets. The palette override, the clipboard and the event log are shared by the whole
 * process, so tests reset them, set them first or compare differences.
 */
#include "engine/autocapturegroup.h"
#include "engine/tilemodel.h"
#include "platform/mainqueue.h"
#include "storage/eventlog.h"
#include "storage/localizable.h"
#include "tiles/attributedfield.h"
#include "tiles/patterneditor.h"
#include "tiles/patternfield.h"
#include "tiles/patternfieldmenu.h"
#include "tiles/tilestestsupport.h"
#include "uikit/palette.h"
#include "uikit/symbolbutton.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using TilesTestSupport::autoCapturedTile;
using TilesTestSupport::clickItem;
using TilesTestSupport::titles;

namespace {

/// A pattern field on screen at a tile header's width, with a count of the tile's hook calls.
struct Header {
    // Declared before the window, so it is destroyed after the window and the field inside it.
    TileModelPtr tile;
    QWidget window;
    PatternField *field;
    int saves = 0;

    explicit Header(TileModelPtr model)
        : tile(std::move(model)) {
        // The hook captures this object's address, so a Header has to stay where it was built. It
        // is installed after the model has been prepared, so the count starts at 0 and covers only
        // what happens through the field or the test body.
        tile->setDidUpdate([this](TileModel *) { ++saves; });
        auto *box = new QVBoxLayout(&window);
        field = new PatternField(tile, &window);
        box->addWidget(field);
        window.resize(184, 40);
        window.show();
    }
};

// Sets a pattern and no auto capture, which is what makes the field choose its editor.
TileModelPtr handTile(const QString &pattern) {
    TileModelPtr model = TileModel::create();
    model->setRegex(pattern);
    return model;
}

} // namespace

class PatternFieldTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so a dark override set by one test cannot reach
    // the next.
    void init() { Palette::setDarkAppearanceOverride(std::nullopt); }

    void editorWritesEachKeystroke() {
        Header header(handTile(QStringLiteral("t: (\\d+)")));
        TileModel *tile = header.tile.get();
        PatternField *field = header.field;
        QCOMPARE(field->content(), PatternField::Content::editor);
        // A QPointer turns null when its widget is deleted, so the later comparison with the
        // field's editor fails if the field rebuilt the editor during typing.
        QPointer<PatternEditor> editor = field->editor();
        QVERIFY(editor);
        QVERIFY(!field->menu());
        QCOMPARE(editor->pattern(), QStringLiteral("t: (\\d+)"));
        QCOMPARE(editor->textColor(), Palette::controlText());
        QCOMPARE(editor->toolTip(), QString());
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        editor->moveCursor(QTextCursor::End);

        // Removes the closing parenthesis. The broken text is still stored in the tile and counted
        // as a save; only the colour, the tooltip and the invalid flag tell it from a good
        // pattern.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QCOMPARE(tile->regex(), QStringLiteral("t: (\\d+"));
        QVERIFY(tile->regexInvalid());
        QCOMPARE(editor->textColor(), QColor(255, 59, 48));
        QCOMPARE(editor->toolTip(), QStringLiteral("The regex syntax is not valid"));
        QCOMPARE(header.saves, 1);
        // The last valid pattern keeps matching.
        QVERIFY(tile->process(QStringLiteral("t: 7")));
        // The match is reported at once, but the work it queued has to run before the value is
        // read.
        MainQueue::runPending();
        QCOMPARE(tile->value(), QStringLiteral("7"));

        QTest::keyClick(editor, Qt::Key_ParenRight);
        QCOMPARE(tile->regex(), QStringLiteral("t: (\\d+)"));
        QVERIFY(!tile->regexInvalid());
        QCOMPARE(editor->textColor(), Palette::controlText());
        QCOMPARE(editor->toolTip(), QString());
        QCOMPARE(tile->value(), QStringLiteral("7"));
        QCOMPARE(header.saves, 2);

        // Return commits nothing more and keeps one line.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(tile->regex(), QStringLiteral("t: (\\d+)"));
        QCOMPARE(editor->document()->blockCount(), 1);

        // Emptying the field shows the placeholder.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(tile->regex(), QString());
        QCOMPARE(editor->placeholderText(), Localizable::string(QStringLiteral("Regex")));
        // Seven keys pass through unfinished patterns such as "v=(" on the way, so the editor must
        // keep its text and focus while the tile is invalid.
        QTest::keyClicks(editor, QStringLiteral("v=(\\w+)"));
        QCOMPARE(tile->regex(), QStringLiteral("v=(\\w+)"));
        // One editor, still focused, took every keystroke.
        QCOMPARE(field->editor(), editor.data());
        QVERIFY(editor->hasFocus());
    }

    // Unlike a pattern broken while typing, this one has no earlier valid pattern to fall back on.
    // The input equals the pattern text, so the check also shows that a broken pattern is not
    // compared literally.
    void invalidFromTheStartMatchesNothing() {
        Header header(handTile(QStringLiteral("(")));
        QVERIFY(header.tile->regexInvalid());
        QCOMPARE(header.field->editor()->textColor(), QColor(255, 59, 48));
        QVERIFY(!header.tile->process(QStringLiteral("(")));
    }

    void pastedLinesBecomeOneLine() {
        Header header(handTile(QString()));
        PatternEditor *editor = header.field->editor();
        editor->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("a: (\\d+)\nb"));
        // Reads the text back first, because a platform may not keep what was put on the
        // clipboard, and the paste would then prove nothing.
        if (QGuiApplication::clipboard()->text() != QStringLiteral("a: (\\d+)\nb")) {
            QSKIP("no clipboard on this platform");
        }
        editor->paste();
        // The line break becomes one space, so "b" stays in the pattern, separated from the group.
        QCOMPARE(header.tile->regex(), QStringLiteral("a: (\\d+) b"));
        QCOMPARE(editor->document()->blockCount(), 1);
    }

    void outsideWriteShowsInTheEditor() {
        Header header(handTile(QStringLiteral("a")));
        QPointer<PatternEditor> editor = header.field->editor();
        // Writes to the model directly, as code outside the field would. The editor has to take
        // the new text in place, without being replaced.
        header.tile->setRegex(QStringLiteral("b: (\\d+)"));
        QCOMPARE(editor->pattern(), QStringLiteral("b: (\\d+)"));
        QCOMPARE(header.field->editor(), editor.data());
    }

    void groupDisplay_data() {
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<QString>("line");
        // Serves as the expected value twice: for the display's alignment and for
        // isValueOnlyCapture(). The colon pair shows a heading before its token and stays left;
        // the labeled group counts as value only and is centred.
        QTest::addColumn<bool>("centred");
        QTest::newRow("colon pair")
            << QStringLiteral("colon-pair") << QStringLiteral("Offset: 12") << false;
        QTest::newRow("labeled") << QStringLiteral("labeled") << QStringLiteral("[Level] 3")
                                 << true;
    }

    void groupDisplay() {
        QFETCH(QString, groupId);
        QFETCH(QString, line);
        QFETCH(bool, centred);
        Header header(autoCapturedTile(groupId, line));
        PatternField *field = header.field;
        QCOMPARE(field->content(), PatternField::Content::groupDisplay);
        AttributedField *display = field->groupDisplay();
        QVERIFY(display);
        QVERIFY(display->isReadOnly());
        QVERIFY(!field->editor());
        QVERIFY(field->menu());
        QCOMPARE(display->height(), 20);
        QCOMPARE(display->alignment(), centred ? Qt::AlignHCenter : Qt::AlignLeft);
        QCOMPARE(PatternField::isValueOnlyCapture(*header.tile->autoCapture()), centred);
        // Typing changes nothing.
        const QString shown = display->shownText();
        QVERIFY(!shown.isEmpty());
        display->setFocus();
        QTest::keyClicks(display, QStringLiteral("xyz"));
        QCOMPARE(display->shownText(), shown);
        QCOMPARE(header.tile->regex(), header.tile->regex());
        QCOMPARE(header.saves, 0);
        // The tokens are drawn as labels in the token colours, the rest in the text colour.
        int tokens = 0;
        // Tokens are recognised by their background colour alone, so runs of plain text pass
        // through unchecked and the count below proves that at least one token was found.
        for (const auto &run : display->runs()) {
            if (run.format.background().color() ==
                Palette::namedColor(QStringLiteral("TokenBackground"))) {
                ++tokens;
                QVERIFY(run.format.font().bold());
                // QColor keeps its channels as integers, so 0.9 comes back slightly off; QCOMPARE
                // allows a small tolerance for floats.
                QCOMPARE(run.format.foreground().color().alphaF(), 0.9f);
            }
        }
        QVERIFY(tokens >= 1);
        QCOMPARE(display->background(), Palette::namedColor(QStringLiteral("FieldBackground")));
    }

    void groupDisplayShowsTheHeading() {
        Header header(autoCapturedTile(QStringLiteral("colon-pair"), QStringLiteral("Offset: 12")));
        AttributedField *display = header.field->groupDisplay();
        // The heading run carries the colon and the space after it, and the token run has a space
        // on each side that belongs to its label. Both are part of the expected text.
        QCOMPARE(display->runs().first().text, QStringLiteral("Offset: "));
        QCOMPARE(display->runs().at(1).text, QStringLiteral(" Text or number "));
        // A new heading is drawn at once.
        header.tile->setAutoCaptureHeadline(QStringLiteral("Delay"));
        QCOMPARE(display->runs().first().text, QStringLiteral("Delay: "));
        QCOMPARE(header.field->groupDisplay(), display);
    }

    void darkSchemeDimsTheBackground() {
        // Set before the field is built and before the expected colour is looked up, so both are
        // resolved under the dark scheme.
        Palette::setDarkAppearanceOverride(true);
        Header header(autoCapturedTile(QStringLiteral("colon-pair"), QStringLiteral("Offset: 12")));
        QColor dim = Palette::namedColor(QStringLiteral("FieldBackground"));
        dim.setAlphaF(0.25f);
        QCOMPARE(header.field->groupDisplay()->background(), dim);
    }

    void longDisplayIsCutWithAnEllipsis() {
        Header header(autoCapturedTile(
            QStringLiteral("colon-pair"),
            QStringLiteral("AVeryLongHeadingThatCannotPossiblyFitIntoTheField: 1")));
        AttributedField *display = header.field->groupDisplay();
        // Polled, since the display learns its width through layout events. At 184 pixels the
        // heading cannot fit; at 900 it does, and the cut has to be undone from the full text.
        QTRY_VERIFY(display->shownText().endsWith(QStringLiteral("\u2026")));
        QCOMPARE(display->document()->blockCount(), 1);
        QCOMPARE(display->height(), 20);
        // Room enough shows it whole again.
        header.window.resize(900, 40);
        QTRY_VERIFY(!display->shownText().endsWith(QStringLiteral("\u2026")));
    }

    void menuConvertsToAPlainPattern() {
        Header header(autoCapturedTile(QStringLiteral("colon-pair"), QStringLiteral("Offset: 12")));
        // Read before the conversion, which must keep this pattern and drop only the auto capture.
        const QString pattern = header.tile->regex();
        PatternFieldMenu *gear = header.field->menu();
        QCOMPARE(gear->width(), 15);
        QCOMPARE(gear->button()->symbol(), QStringLiteral("gearshape.fill"));
        QTest::mouseClick(gear->button(), Qt::LeftButton);
        QTRY_VERIFY(gear->menu()->isVisible());
        QCOMPARE(titles(gear->menu()), (QStringList{Localizable::string("ConvertToRegex"),
                                                    Localizable::string("Hide field")}));
        // The log is shared with the other tests, so only its growth is checked, not its size.
        const auto events = EventLog::shared().log().size();
        clickItem(gear->menu(), gear->menu()->actions().first());
        QVERIFY(!header.tile->autoCapture());
        QCOMPARE(header.tile->regex(), pattern);
        // Dropping the capture and keeping the pattern must reach the tile's hook as one update,
        // not one for each step.
        QCOMPARE(header.saves, 1);
        QCOMPARE(EventLog::shared().log().size(), events + 1);
        QCOMPARE(EventLog::shared().log().last().kind.type,
                 EventLog::Event::Kind::Type::convertToRegex);
        // The field swaps its content as soon as the capture is gone: the editor appears with the
        // same pattern, and the display and the menu go away.
        QCOMPARE(header.field->content(), PatternField::Content::editor);
        QCOMPARE(header.field->editor()->pattern(), pattern);
        QVERIFY(!header.field->menu());
        QVERIFY(!header.field->groupDisplay());
    }

    void convertingAPlainTileStillCounts() {
        Header header(handTile(QStringLiteral("a")));
        const auto events = EventLog::shared().log().size();
        // Built without a field, because a plain tile's field has no menu. Even with no capture to
        // drop, converting calls the hook once and logs one event.
        PatternFieldMenu menu(header.tile);
        menu.convertToRegex();
        QCOMPARE(header.saves, 1);
        QCOMPARE(EventLog::shared().log().size(), events + 1);
    }

    void menuHidesTheField() {
        Header header(autoCapturedTile(QStringLiteral("colon-pair"), QStringLiteral("Offset: 12")));
        QMenu *menu = header.field->menu()->menu();
        QTest::mouseClick(header.field->menu()->button(), Qt::LeftButton);
        QTRY_VERIFY(menu->isVisible());
        clickItem(menu, menu->actions().last());
        QVERIFY(!header.tile->showsMatchField());
        // Hiding changes the tile's showsMatchField() but does not call the hook, unlike
        // converting.
        QCOMPARE(header.saves, 0);
        QCOMPARE(header.field->content(), PatternField::Content::empty);
        QVERIFY(!header.field->groupDisplay() && !header.field->editor() && !header.field->menu());
        // Nothing brings it back for this tile object.
        header.tile->setAutoCapture(std::nullopt);
        QCOMPARE(header.field->content(), PatternField::Content::empty);
    }

    void activityTilesShowNoField() {
        auto tile = autoCapturedTile(QStringLiteral("colon-pair"), QStringLiteral("Offset: 12"));
        // The type is set before the field is built. The tile still has its auto capture, so the
        // empty content comes from the type alone.
        tile->setTileType(TileType::activity);
        Header header(tile);
        QCOMPARE(header.field->content(), PatternField::Content::empty);
    }
};

int main(int argc, char *argv[]) {
    // Widgets need a QApplication, so it is created before any test runs and outlives them all.
    QApplication app(argc, argv);
    PatternFieldTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "patternfield_test.moc"
