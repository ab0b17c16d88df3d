/*
 * Fills an app model with six tiles of different types and colours, shows them in a TileGridHost,
 * feeds them values and saves two pictures: the grid at rest and the grid with the pointer on the
 * first tile's header. Tiles and rows are set up before the host is built, and values are sent
 * only once the window is exposed. Sizes and the settings button are checked by code; the look of
 * the tiles is left to whoever opens the pictures.
 */
#include "engine/capturegroups.h"
#include "engine/tilerow.h"
#include "platform/mainqueue.h"
#include "storage/preferencesmodel.h"
#include "tiles/tilegridhost.h"
#include "tiles/tiletitlebar.h"
#include "tiles/tileview.h"
#include "uikit/symbolbutton.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

TileModelPtr tile(TileType type, TileSize size = TileSize::single,
                  std::optional<TileColor> color = std::nullopt) {
    TileModelPtr model = TileModel::create();
    model->setTileType(type);
    model->setTileSize(size);
    model->setBackgroundColor(color);
    return model;
}

} // namespace

/// Lays out a window of mixed tiles as the tile window does and writes a picture of it, so the
/// frame can be looked at: build/tests/tile-grid.png.
class TileFrameGridTest : public QObject {
    Q_OBJECT

private slots:
    void gridOfMixedTiles() {
        PreferencesModel preferences(CaptureGroups::builtIn(), nullptr);
        AppModel app;
        // Updates stay off while the model is being filled and are turned on again once the rows
        // are complete.
        app.setShouldUpdate(false);
        app.setProcessName(QStringLiteral("/var/log/example-service.log"));
        app.setPreferences(&preferences);

        auto activity = tile(TileType::activity);
        activity->setAutoCapture(CaptureGroups::activity());
        auto text = tile(TileType::text, TileSize::single, TileColor::teal);
        text->setRegex(QStringLiteral("user: (\\w+)"));
        auto progress = tile(TileType::progressCircular, TileSize::single, TileColor::indigo);
        auto toggle = tile(TileType::toggle, TileSize::single, TileColor::green);
        toggle->setRegex(QStringLiteral("state: (true|false"));
        auto chart = tile(TileType::chart, TileSize::single, TileColor::blue);
        chart->setRegex(QStringLiteral("latency=(\\d+)"));

        const AutoCaptureGroup &colonPair = CaptureGroups::builtIn().first();
        const QByteArray line = QByteArrayLiteral("Offset: 12");
        // Builds by hand what an auto-captured tile carries: the group, the line, its match, and
        // the pattern and headline derived from them. The string view does not own its bytes, so
        // the line is kept in a named variable.
        const auto match = CaptureGroups::compile(colonPair).match(
            std::string_view(line.constData(), line.size()));
        QVERIFY(match);
        const auto heading = CaptureGroups::headingPattern(colonPair, *match);
        QVERIFY(heading);
        auto grouped = tile(TileType::text, TileSize::single, TileColor::purple);
        grouped->setAutoCapture(colonPair);
        grouped->setAutoCaptureString(QString::fromUtf8(line));
        grouped->setAutoCaptureMatch(CaptureMatch::from(*match));
        grouped->setRegex(heading->first);
        grouped->setAutoCaptureHeadline(heading->second);

        app.setTiles({new TileRow(0, {activity, text, progress}, &app),
                      new TileRow(1, {toggle, chart, grouped}, &app)});
        app.setShouldUpdate(true);

        // Declared after the app model and the preferences, whose addresses it keeps, so it is
        // destroyed before them.
        TileGridHost host(&app, &preferences);
        QCursor::setPos(2000, 2000); // away from the window, so no button looks hovered
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Three tiles across and two rows down: 600 is 3 times 200, and 334 is 2 times 167.
        QCOMPARE(host.size(), QSize(600, 334));

        for (int i = 0; i < 12; ++i) {
            activity->process(QStringLiteral("anything"));
            // Gives uneven values from 20 to 79 without randomness, so the chart looks the same on
            // each run: 20, 57, 34, 71 and so on.
            chart->setValue(QString::number(20 + (i * 37) % 60));
        }
        text->setValue(QStringLiteral("alice"));
        progress->setValue(QStringLiteral("64%"));
        toggle->setValue(QStringLiteral("true"));
        grouped->setValue(QStringLiteral("12"));
        // Runs what process() queued for the activity tile before the views are given time to
        // redraw.
        MainQueue::runPending();
        QTest::qWait(700); // let the views' 0.2 s redraw limit deliver the latest values

        const QImage picture = host.grab().toImage();
        const QString path = QDir(qEnvironmentVariable("QUORBEL_BUILD_DIR", QDir::tempPath()))
                                 .filePath(QStringLiteral("tests/tile-grid.png"));
        // Saving an image does not create missing directories, and the fallback under the
        // temporary directory may have no "tests" folder yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(picture.save(path));
        qInfo("grid picture: %s", qPrintable(path));
        // The grab is in device pixels, so the window's size is scaled by the ratio: 1200 by 668
        // at a ratio of 2.
        QCOMPARE(picture.size(), QSize(600, 334) * picture.devicePixelRatio());

        // The same window with the pointer on the activity tile's header: its settings button.
        TileView *first = host.viewFor(activity.get());
        // Starts over the middle column, so that the next move really enters the first tile's
        // header.
        QTest::mouseMove(&host, QPoint(300, 60));
        QTest::mouseMove(first->headerRow());
        QTRY_VERIFY(first->isSettingsButtonVisible());
        // Waits for full opacity, so that the picture does not catch the button half faded in.
        QTRY_COMPARE(first->titleBar()->settingsButton()->symbolOpacity(), 1.0);
        QVERIFY(host.grab().save(
            QFileInfo(path).absoluteDir().filePath(QStringLiteral("tile-grid-hover.png"))));
    }
};

int main(int argc, char *argv[]) {
    QTemporaryDir data;
    // Set before QApplication and any storage code run, so that the data and settings locations
    // point into a temporary directory instead of the user's own. That directory is declared
    // first, so it is removed last.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(data.path() + QStringLiteral("/config")));
    QApplication app(argc, argv);
    TileFrameGridTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tileframegrid_test.moc"
