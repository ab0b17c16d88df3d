/*
 * Drives tiles inside a real, shown window and checks what a user would see after hovering,
 * clicking and using menus. Most tests build tile models with tile(), hand them to a Window, which
 * puts them in a grid and counts their saves, and then act on the TileView that window.view()
 * returns for a model. Menu tests go through openTileMenu(). Changes that the code must make at
 * once are checked with QCOMPARE, while those that may need the event loop are waited for with the
 * QTRY_ macros. main() moves the data folders before the application and the tests start.
 */
#include "engine/capturegroups.h"
#include "engine/tilerow.h"
#include "platform/mainqueue.h"
#include "storage/eventlog.h"
#include "storage/localizable.h"
#include "storage/preferencesmodel.h"
#include "storage/preferencestab.h"
#include "tiles/attributedfield.h"
#include "tiles/colorbutton.h"
#include "tiles/patterneditor.h"
#include "tiles/patternfield.h"
#include "tiles/patternfieldmenu.h"
#include "tiles/tilegridhost.h"
#include "tiles/tilemenu.h"
#include "tiles/tilestestsupport.h"
#include "tiles/tiletitlebar.h"
#include "tiles/tileview.h"
#include "uikit/palette.h"
#include "uikit/symbolbutton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidgetAction>

#include <memory>

namespace {

/// A window controller with its preferences and a grid built from rows of tiles.
struct Window {
    // The order of these three members matters. The host is given raw pointers to the app and the
    // preferences, and the app one to the preferences. Members are destroyed in reverse order, so
    // the host goes first and the preferences last.
    std::unique_ptr<PreferencesModel> preferences;
    std::unique_ptr<AppModel> app;
    std::unique_ptr<TileGridHost> host;
    // Counts the update callbacks from the tiles passed to the constructor. A tile added later
    // through the menu is not hooked up here, so its own changes do not count.
    int saves = 0;

    explicit Window(const QList<QList<TileModelPtr>> &rows,
                    const QString &name = QStringLiteral("myapp")) {
        preferences = std::make_unique<PreferencesModel>(CaptureGroups::builtIn(), nullptr);
        app = std::make_unique<AppModel>();
        // Updates stay off until the grid is complete and the callbacks are set, so that building
        // the window does not count as a change. Tests can therefore expect exact numbers, such as
        // one save after one click.
        app->setShouldUpdate(false);
        app->setProcessName(name);
        app->setPreferences(preferences.get());
        QList<TileRow *> grid;
        for (int r = 0; r < rows.size(); ++r) {
            grid.append(new TileRow(r, rows[r], app.get()));
        }
        app->setTiles(grid);
        for (const auto &row : rows) {
            for (const auto &tile : row) {
                // The callback captures this window. A Window therefore has to stay where it was
                // built, and its tiles must not be changed once it is gone.
                tile->setDidUpdate([this](TileModel *) { ++saves; });
            }
        }
        app->setShouldUpdate(true);
        host = std::make_unique<TileGridHost>(app.get(), preferences.get());
        // The pointer starts away from the window, so nothing shows up hovered.
        QCursor::setPos(5000, 5000);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        // A known pointer position inside the window, so the first move onto a widget enters it
        // as the pointer of a user would.
        QTest::mouseMove(host.get(), QPoint(1, 1));
    }

    // Looks the view up by the model's address. After a tile is added or the grid changes, the
    // view may not be there yet, so tests wait with QTRY_VERIFY(window.view(tile)) before using
    // it.
    TileView *view(const TileModelPtr &tile) const { return host->viewFor(tile.get()); }

    /// The rows as lists of tile ids, for comparing grids.
    QList<QList<QUuid>> ids() const {
        // The outer list follows the rows from top to bottom and the inner ones the tiles of a
        // row. Two tiles above one give {{a, b}, {c}}, so a comparison catches a wrong order as
        // well as a missing tile.
        QList<QList<QUuid>> result;
        for (TileRow *row : app->tiles()) {
            QList<QUuid> ids;
            for (const auto &tile : row->tiles()) {
                ids.append(tile->id());
            }
            result.append(ids);
        }
        return result;
    }
};

// Builds a model with its updates switched off, so setting it up reports nothing. The regex is
// skipped when empty but the value only when null, so an empty, non-null string would still be
// set.
TileModelPtr tile(TileType type = TileType::text, const QString &value = QString(),
                  const QString &regex = QString()) {
    TileModelPtr model = TileModel::create();
    model->setShouldUpdate(false);
    if (!regex.isEmpty()) {
        model->setRegex(regex);
    }
    if (!value.isNull()) {
        model->setValue(value);
    }
    model->setTileType(type);
    model->setShouldUpdate(true);
    return model;
}

/// Presses the tile menu's button and waits for the pop-up.
QMenu *openTileMenu(TileView *view) {
    // The pointer has to move onto the button before the click, because that pass is what makes
    // the menu test whether the value is a number. Without it, "View as chart" would stay disabled
    // even for 42. The result is null when the menu does not appear in time, so callers check it
    // before use.
    SymbolButton *button = view->tileMenu()->button();
    QTest::mouseMove(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu *menu = view->tileMenu()->menu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) {
        return nullptr;
    }
    return menu;
}

QString arrowItem(const char *arrow) {
    return Localizable::string(QStringLiteral("AddTile")) + QLatin1Char(' ') +
           QString::fromUtf8(arrow);
}

} // namespace

class TileViewTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so an appearance forced by
    // one test does not leak into the next.
    void init() { Palette::setDarkAppearanceOverride(std::nullopt); }

    void panelFollowsTileSizeAtOnce() {
        auto a = tile(TileType::text, QStringLiteral("1"));
        Window window({{a}});
        TileView *view = window.view(a);
        QCOMPARE(view->size(), QSize(200, 167));

        QMenu *menu = openTileMenu(view);
        QVERIFY(menu);
        QAction *expand = TilesTestSupport::actionNamed(menu, QStringLiteral("Expand"));
        QVERIFY(expand);
        QVERIFY(!TilesTestSupport::actionNamed(menu, QStringLiteral("Compact")));
        // The size is compared right after the click without waiting, so the view has to be
        // resized while the click is handled. Expanding doubles the width from 200 to 400 and
        // leaves the height at 167.
        TilesTestSupport::clickItem(menu, expand);
        QCOMPARE(a->tileSize(), TileSize::wide);
        QCOMPARE(view->size(), QSize(400, 167));
        QCOMPARE(window.saves, 1);

        // The menu is opened again because its items depend on the tile's size: a wide tile offers
        // Compact in the place of Expand.
        menu = openTileMenu(view);
        QVERIFY(menu);
        QAction *compact = TilesTestSupport::actionNamed(menu, QStringLiteral("Compact"));
        QVERIFY(compact);
        TilesTestSupport::clickItem(menu, compact);
        QCOMPARE(view->size(), QSize(200, 167));
    }

    void closeButtonsLookAndAct() {
        auto a = tile();
        auto b = tile();
        auto c = tile();
        Window window({{a, b}, {c}});
        TileView *first = window.view(a);
        TileView *second = window.view(b);
        QVERIFY(first->isFirstTile());
        QVERIFY(!second->isFirstTile());
        // The first tile of the grid carries the window's close button, a faint circle on a
        // backdrop. Other tiles have a bare cross with no backdrop, and theirs removes the tile.
        QCOMPARE(first->closeButton()->symbol(), QStringLiteral("circle"));
        QCOMPARE(first->closeButton()->symbolOpacity(), 0.67);
        QCOMPARE(first->closeButton()->backdropOpacity(), 0.15);
        QCOMPARE(second->closeButton()->symbol(), QStringLiteral("xmark"));
        QCOMPARE(second->closeButton()->backdropOpacity(), 0.0);

        // Hovering turns the first tile's circle into a circled cross and strengthens both
        // opacities, from 0.67 to 0.8 and from 0.15 to 0.3. The second tile keeps its plain cross
        // when hovered.
        QTest::mouseMove(first->closeButton());
        QTRY_VERIFY(first->isHoveringX());
        QCOMPARE(first->closeButton()->symbol(), QStringLiteral("xmark.circle"));
        QCOMPARE(first->closeButton()->symbolOpacity(), 0.8);
        QCOMPARE(first->closeButton()->backdropOpacity(), 0.3);
        QTest::mouseMove(second->closeButton());
        QTRY_VERIFY(second->isHoveringX());
        QCOMPARE(second->closeButton()->symbol(), QStringLiteral("xmark"));

        // The spy starts just before the click, so the count of one means that removing a tile
        // announces the new grid once.
        QSignalSpy grid(window.app.get(), &AppModel::tilesChanged);
        QTest::mouseClick(second->closeButton(), Qt::LeftButton);
        QCOMPARE(window.ids(), (QList<QList<QUuid>>{{a->id()}, {c->id()}}));
        QCOMPARE(grid.count(), 1);

        // Removing the only tile of a row drops the row.
        QTRY_VERIFY(window.view(c));
        QTest::mouseClick(window.view(c)->closeButton(), Qt::LeftButton);
        QCOMPARE(window.ids(), (QList<QList<QUuid>>{{a->id()}}));

        // The first tile's button closes its own window and keeps the tile.
        QTRY_VERIFY(window.host->tileViews().size() == 1);
        QVERIFY(window.host->isVisible());
        QTest::mouseClick(window.view(a)->closeButton(), Qt::LeftButton);
        QVERIFY(!window.host->isVisible());
        QCOMPARE(window.ids(), (QList<QList<QUuid>>{{a->id()}}));
    }

    void theNextTileTakesTheWindowCloseLook() {
        auto a = tile();
        auto b = tile();
        Window window({{a, b}});
        TileView *second = window.view(b);
        QCOMPARE(second->closeButton()->symbol(), QStringLiteral("xmark"));
        // Removing a leaves b in first place. Its existing view has to take on the new role at
        // once, both in its look and in what a click does: the click below closes the window and
        // leaves b in the grid.
        window.app->removeTile(a.get());
        QVERIFY(second->isFirstTile());
        QCOMPARE(second->closeButton()->symbol(), QStringLiteral("circle"));
        QCOMPARE(second->closeButton()->backdropOpacity(), 0.15);
        QTest::mouseClick(second->closeButton(), Qt::LeftButton);
        QVERIFY(!window.host->isVisible());
        QCOMPARE(window.ids(), (QList<QList<QUuid>>{{b->id()}}));
    }

    void closingClosesTheTilesOwnWindow() {
        auto a = tile();
        Window one({{a}});
        auto b = tile();
        Window other({{b}}, QStringLiteral("other"));
        // The other window is made the active one before the click. A button that closed the
        // active window, and not the one its tile sits in, would fail here.
        other.host->activateWindow();
        QTest::mouseClick(one.view(a)->closeButton(), Qt::LeftButton);
        QVERIFY(!one.host->isVisible());
        QVERIFY(other.host->isVisible());
    }

    void viewAsChart_data() {
        // The chart is offered when the whole value reads as a number, so -3.5e2 (that is, -350)
        // counts. A blank on either side or a unit after the digits is enough to rule it out.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("integer") << QStringLiteral("42") << true;
        QTest::newRow("exponent") << QStringLiteral("-3.5e2") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank before") << QStringLiteral(" 42") << false;
        QTest::newRow("blank after") << QStringLiteral("42 ") << false;
        QTest::newRow("unit") << QStringLiteral("12 ms") << false;
    }

    void viewAsChart() {
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        auto a = tile(TileType::text, value);
        Window window({{a}});
        TileView *view = window.view(a);
        // Until the pointer passed over the button, the value has not been tested.
        TileMenu fresh(a, window.app.get());
        QCOMPARE(fresh.currentDataType(), TileMenu::TileDataType::text);
        // This menu is filled without its button ever having been hovered, so the item is disabled
        // in every data row, including those whose value is a number.
        fresh.rebuildMenu();
        QVERIFY(!TilesTestSupport::actionNamed(fresh.menu(), Localizable::string("ViewAsChart"))
                     ->isEnabled());

        QMenu *menu = openTileMenu(view);
        QVERIFY(menu);
        QAction *chart = TilesTestSupport::actionNamed(menu, Localizable::string("ViewAsChart"));
        QVERIFY(chart);
        QCOMPARE(chart->isEnabled(), enabled);
        if (!enabled) {
            // The pop-up is closed before returning, so that it is not left open while the window
            // is torn down.
            menu->close();
            return;
        }
        // The QPointer becomes null once the old content view is deleted. That may happen only
        // when the event loop runs, so the check further down waits for it and then makes sure
        // that a new view has taken its place.
        QPointer<QWidget> before = view->contentView();
        TilesTestSupport::clickItem(menu, chart);
        QCOMPARE(a->tileType(), TileType::chart);
        // The kind's write saves; the new chart view stores its bar count as well.
        QVERIFY(window.saves >= 1);
        QTRY_VERIFY(!before);
        QVERIFY(view->contentView());

        menu = openTileMenu(view);
        QVERIFY(menu);
        QAction *text = TilesTestSupport::actionNamed(menu, Localizable::string("ViewAsText"));
        QVERIFY(text);
        QVERIFY(text->isEnabled());
        TilesTestSupport::clickItem(menu, text);
        QCOMPARE(a->tileType(), TileType::text);
    }

    void menuItems_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("enabled");
        // A chart can go back to text whatever its value is: menuItems() uses "x", which is no
        // number, and the item is still enabled. The other kinds have no second view and show a
        // disabled item in the same place.
        QTest::newRow("chart") << int(TileType::chart) << Localizable::string("ViewAsText") << true;
        QTest::newRow("activity") << int(TileType::activity)
                                  << Localizable::string("NoAlternateViews") << false;
        QTest::newRow("progress") << int(TileType::progressCircular)
                                  << Localizable::string("NoAlternateViews") << false;
        QTest::newRow("toggle") << int(TileType::toggle) << Localizable::string("NoAlternateViews")
                                << false;
        QTest::newRow("interval timer")
            << int(TileType::intervalTimer) << Localizable::string("NoAlternateViews") << false;
    }

    void menuItems() {
        QFETCH(int, type);
        QFETCH(QString, first);
        QFETCH(bool, enabled);
        auto a = tile(TileType(type), QStringLiteral("x"));
        Window window({{a}});
        QMenu *menu = openTileMenu(window.view(a));
        QVERIFY(menu);
        QCOMPARE(TilesTestSupport::titles(menu),
                 (QStringList{first, Localizable::string("Expand"), "-", arrowItem("\u2192"),
                              arrowItem("\u2193"), "-", Localizable::string("Color")}));
        QCOMPARE(menu->actions().first()->isEnabled(), enabled);
        if (!enabled) {
            // Clicking the disabled item must neither change the kind nor cause a save.
            TilesTestSupport::clickItem(menu, menu->actions().first());
            QCOMPARE(a->tileType(), TileType(type));
            QCOMPARE(window.saves, 0);
        }
        menu->close();
    }

    void addRightAndBelowThroughTheMenu() {
        auto a = tile(TileType::text, QString(), QStringLiteral("a: (\\d+)"));
        auto b = tile();
        Window window({{a, b}});
        QMenu *menu = openTileMenu(window.view(a));
        QVERIFY(menu);
        TilesTestSupport::clickItem(menu, TilesTestSupport::actionNamed(menu, arrowItem("\u2192")));
        // The new tile goes directly to the right of the one whose menu was used, so the row reads
        // a, new, b. It also takes over a's regex, which is why a was given one.
        const auto rows = window.app->tiles();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]->tiles().size(), 3);
        QCOMPARE(rows[0]->tiles()[0], a);
        QCOMPARE(rows[0]->tiles()[2], b);
        const TileModelPtr added = rows[0]->tiles()[1];
        QCOMPARE(added->regex(), QStringLiteral("a: (\\d+)"));

        // The grid is laid out again after the insertion, so the test waits for the new tile's
        // view before it opens a's menu a second time.
        QTRY_VERIFY(window.view(added));
        menu = openTileMenu(window.view(a));
        QVERIFY(menu);
        TilesTestSupport::clickItem(menu, TilesTestSupport::actionNamed(menu, arrowItem("\u2193")));
        // Adding below creates a second row holding just the new tile. With three tiles in the
        // first row, that makes four views in all.
        QCOMPARE(window.app->tiles().size(), 2);
        QCOMPARE(window.app->tiles()[1]->tiles().size(), 1);
        QTRY_COMPARE(window.host->tileViews().size(), 4);
    }

    void colourSwatches() {
        auto a = tile(TileType::text, QStringLiteral("7"));
        Window window({{a}});
        TileView *view = window.view(a);
        // Passing empty render flags leaves out the widget's background and its children, so the
        // image holds just what the view paints itself. On a transparent image, an alpha of 0
        // therefore means that no colour was painted at that point.
        QImage plain(view->size(), QImage::Format_ARGB32_Premultiplied);
        plain.fill(Qt::transparent);
        view->render(&plain, {}, {}, QWidget::RenderFlags());
        QCOMPARE(plain.pixelColor(100, 160).alpha(), 0);

        QMenu *menu = openTileMenu(view);
        QVERIFY(menu);
        QMenu *colors = view->tileMenu()->colorMenu();
        QVERIFY(colors);
        QCOMPARE(menu->actions().last()->menu(), colors);
        // The submenu is opened from the keyboard: the last item is made active and the Right key
        // unfolds it.
        menu->setActiveAction(menu->actions().last());
        QTest::keyClick(menu, Qt::Key_Right);
        QTRY_VERIFY(colors->isVisible());
        // The swatches are not menu items of their own. They sit together in the widget of a
        // single QWidgetAction, which is why they are searched for as its children.
        auto *row = static_cast<QWidgetAction *>(colors->actions().first())->defaultWidget();
        const auto swatches = row->findChildren<ColorButton *>();
        QCOMPARE(swatches.size(), 6);
        QList<TileColor> order;
        for (ColorButton *swatch : swatches) {
            order.append(swatch->color());
            QVERIFY(!swatch->isSelected());
            QCOMPARE(swatch->size(), QSize(20, 20));
        }
        QCOMPARE(order,
                 (QList<TileColor>(TileColors::allCases.begin(), TileColors::allCases.end())));
        // The swatches follow the order of TileColors::allCases, as just checked, and index 4
        // there is teal. Reordering the colours means changing this index too.
        QTest::mouseClick(swatches[4], Qt::LeftButton);
        QCOMPARE(a->backgroundColor(), std::optional<TileColor>(TileColor::teal));
        QCOMPARE(window.saves, 1);
        QTRY_VERIFY(!menu->isVisible());

        QImage painted(view->size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        view->render(&painted, {}, {}, QWidget::RenderFlags());
        QCOMPARE(painted.pixelColor(100, 160), Palette::color(TileColor::teal));
        // The second point lies near the top right corner, the first near the bottom edge, so the
        // colour has to fill the panel and not just a part of it.
        QCOMPARE(painted.pixelColor(198, 2), Palette::color(TileColor::teal));
    }

    void activityHeaderShowsTheTitleStrip() {
        auto a = tile(TileType::activity);
        a->setAutoCapture(CaptureGroups::activity());
        Window window({{a}}, QStringLiteral("/var/log/app.log"));
        TileView *view = window.view(a);
        QVERIFY(!view->patternField());
        TileTitleBar *bar = view->titleBar();
        QVERIFY(bar);
        // The title strip shows the process name given to the window, here the path of a log file,
        // and not the tile's value.
        QCOMPARE(bar->title(), QStringLiteral("/var/log/app.log"));
        QCOMPARE(bar->height(), 20);
        QVERIFY(!bar->settingsButton()->isVisible());

        QTest::mouseMove(view->headerRow());
        QTRY_VERIFY(view->isSettingsButtonVisible());
        QVERIFY(bar->settingsButton()->isVisible());
        // This moves the pointer off the header row but keeps it inside the tile, so the button
        // has to hide on leaving the header and not just on leaving the tile.
        QTest::mouseMove(view, QPoint(100, 20));
        QTRY_VERIFY(!view->isSettingsButtonVisible());
        QTRY_VERIFY(!bar->settingsButton()->isVisible());
    }

    void hoveringAnotherHeaderShowsNothing() {
        auto a = tile(TileType::text);
        Window window({{a}});
        TileView *view = window.view(a);
        QTest::mouseMove(view->headerRow());
        // The flag follows the pointer over the header whatever the tile's kind. A text tile has
        // no title strip, so the flag turns true and still no button appears.
        QTRY_VERIFY(view->isSettingsButtonVisible());
        QVERIFY(!view->titleBar());
        QCOMPARE(view->findChildren<TileTitleBar *>().size(), 0);
    }

    void settingsButtonOpensTheAppsTab() {
        auto a = tile(TileType::activity);
        Window window({{a}}, QStringLiteral("my app"));
        TileView *view = window.view(a);
        QSignalSpy requests(window.preferences.get(), &PreferencesModel::settingsWindowRequested);
        QSignalSpy selectedName(window.preferences.get(),
                                &PreferencesModel::preferencesSelectedProcessNameChanged);
        // The app must be unknown at first. Otherwise finding it in the index at the end would not
        // show that the click added it.
        QVERIFY(!window.preferences->appsIndex().contains(QStringLiteral("my app")));
        QTest::mouseMove(view->headerRow());
        // The button is hidden until the header is hovered, so the test waits for it before
        // clicking.
        QTRY_VERIFY(view->titleBar()->settingsButton()->isVisible());
        QTest::mouseClick(view->titleBar()->settingsButton(), Qt::LeftButton);
        QCOMPARE(requests.count(), 1);
        QCOMPARE(window.preferences->preferencesSelectedTab(), PreferencesTab::appsSettings);
        QVERIFY(selectedName.count() >= 1);
        QCOMPARE(window.preferences->preferencesSelectedProcessName(),
                 std::optional<QString>(QStringLiteral("my app")));
        QVERIFY(window.preferences->appsIndex().contains(QStringLiteral("my app")));
    }

    void revealOffersTheFolderOfAFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        // An absolute path gives its folder, so /var/log/app.log leads to /var/log. A slash alone
        // does not make a name a file: my/app has no leading slash and offers nothing. An empty
        // folder in these rows means that no item is expected.
        QTest::newRow("file") << QStringLiteral("/var/log/app.log") << QStringLiteral("/var/log");
        QTest::newRow("process") << QStringLiteral("myapp") << QString();
        QTest::newRow("process with slash") << QStringLiteral("my/app") << QString();
    }

    void revealOffersTheFolderOfAFile() {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        auto a = tile(TileType::activity);
        Window window({{a}}, name);
        TileView *view = window.view(a);
        QList<QUrl> opened;
        // The replacement opener just records the URL, so the test sees which folder would be
        // opened without starting a file manager.
        view->setUrlOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        TileTitleBar *bar = view->titleBar();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                bar->mapToGlobal(QPoint(10, 10)));
        // sendEvent() delivers the request before it returns. For a process name the menu object
        // exists but stays empty, so its actions can be checked at once.
        QCoreApplication::sendEvent(bar, &event);
        if (folder.isEmpty()) {
            QVERIFY(bar->contextMenu()->actions().isEmpty());
            return;
        }
        QMenu *menu = bar->contextMenu();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(TilesTestSupport::titles(menu),
                 QStringList{Localizable::string("Reveal file in Finder")});
        TilesTestSupport::clickItem(menu, menu->actions().first());
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    }

    void windowTitleAndProcessName() {
        auto a = tile();
        // The name contains the same ": " that separates the prefix in the title. Splitting "Tile:
        // a: b" at the last one would give "b", whereas the window property carries the whole
        // name.
        Window window({{a}}, QStringLiteral("a: b"));
        QCOMPARE(window.host->windowTitle(), QStringLiteral("Tile: a: b"));
        QCOMPARE(window.host->property(TileView::processNameProperty).toString(),
                 QStringLiteral("a: b"));
        window.app->setProcessName(QStringLiteral("b"));
        QCOMPARE(window.host->windowTitle(), QStringLiteral("Tile: b"));
        QCOMPARE(window.host->property(TileView::processNameProperty).toString(),
                 QStringLiteral("b"));
    }

    void contentToolTipShowsTheValueVerbatim_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::newRow("text") << int(TileType::text) << QStringLiteral("42");
        QTest::newRow("mark-up") << int(TileType::text) << QStringLiteral("<b>bold</b>");
        QTest::newRow("activity count") << int(TileType::activity) << QStringLiteral("3");
    }

    void contentToolTipShowsTheValueVerbatim() {
        QFETCH(int, type);
        QFETCH(QString, value);
        auto a = tile(TileType(type));
        Window window({{a}});
        // The value is set after the window is up, so the tooltip has to reflect the current value
        // and not the one the view was built with.
        a->setValue(value);
        QWidget *area = window.view(a)->contentArea();
        QHelpEvent asked(QEvent::ToolTip, QPoint(2, 2), area->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(area, &asked);
        const QString tip = area->toolTip();
        // Qt shows a tooltip as rich text when it looks like mark-up. The test therefore compares
        // what a reader would see: an unescaped <b>bold</b> would come out as "bold" and fail,
        // while an escaped one comes back as the full value.
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(Qt::mightBeRichText(tip) ? shown.toPlainText() : tip, value);
    }

    void tileMenuIsInvertedInTheLightScheme() {
        auto a = tile();
        // The override is set before each window is built, so the button has the scheme from the
        // start and no later switch is tested here.
        Palette::setDarkAppearanceOverride(false);
        Window light({{a}});
        QVERIFY(light.view(a)->tileMenu()->button()->isInverted());
        auto b = tile();
        Palette::setDarkAppearanceOverride(true);
        Window dark({{b}});
        QVERIFY(!dark.view(b)->tileMenu()->button()->isInverted());
    }

    void onlyActivityTilesLackThePatternField() {
        auto a = tile(TileType::activity);
        a->setAutoCapture(CaptureGroups::builtIn().first());
        auto b = tile(TileType::toggle);
        Window window({{a, b}});
        QVERIFY(!window.view(a)->patternField());
        QVERIFY(window.view(a)->titleBar());
        QVERIFY(window.view(b)->patternField());
        QVERIFY(!window.view(b)->titleBar());
        // A kind change swaps the header.
        b->setTileType(TileType::activity);
        // The header may be replaced only after events have run, so the test waits for the pattern
        // field to go before looking for the title strip.
        QTRY_VERIFY(!window.view(b)->patternField());
        QVERIFY(window.view(b)->titleBar());
    }
};

int main(int argc, char *argv[]) {
    // The preferences store reads and writes under the data folder: keep it away from the
    // user's own and from tests running beside this one.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(data.path() + QStringLiteral("/config")));
    // The application and the test object are created after the variables are set, so that nothing
    // looks up a folder too early. The temporary folder is declared first and so is removed last.
    QApplication app(argc, argv);
    TileViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tileview_test.moc"
