/*
 * Checks the named colours, the symbol pictures, the colour button and the press watcher. The
 * light or dark appearance is forced through a static override that outlasts a single test, so
 * cleanup() takes it back each time. The button tests send mouse events straight to widgets that
 * are never shown.
 */
#include "tiles/colorbutton.h"
#include "uikit/palette.h"
#include "uikit/pressactions.h"
#include "uikit/symbolimage.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class PaletteTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, even one that a failed check left early, so a
    // forced appearance cannot reach the next test.
    void cleanup() { Palette::setDarkAppearanceOverride(std::nullopt); }

    void everyNamedColourShipsInBothAppearances() {
        const QStringList names = {"TileRed",
                                   "TileGreen",
                                   "TileBlue",
                                   "TilePurple",
                                   "TileTeal",
                                   "TileIndigo",
                                   "TilePink",
                                   "TileBorder",
                                   "ControlShadow",
                                   "ControlShadowHighlight",
                                   "ControlOuterSelection",
                                   "ControlBackground",
                                   "ControlText",
                                   "TextIndicator",
                                   "ChartBar",
                                   "ControlDrawnGlyphs",
                                   "CustomAccentColor",
                                   "FieldBackground",
                                   "TokenText",
                                   "TokenBackground"};
        // Ties the list to its expected length, so an entry lost from it is noticed though the
        // loop would still pass.
        QCOMPARE(names.size(), 20);
        for (const QString &name : names) {
            QVERIFY2(Palette::hasNamedColor(name), qPrintable(name));
        }
        // Both appearances are forced, which keeps the result independent of the desktop's own
        // theme.
        Palette::setDarkAppearanceOverride(false);
        const QColor lightBackground = Palette::controlBackground();
        Palette::setDarkAppearanceOverride(true);
        const QColor darkBackground = Palette::controlBackground();
        QVERIFY(lightBackground.lightness() > darkBackground.lightness());
    }

    void missingNameGivesANeutralColour() {
        QVERIFY(!Palette::hasNamedColor("NoSuchColour"));
        const QColor color = Palette::namedColor("NoSuchColour");
        QVERIFY(color.isValid());
        // Saturation 0 means a grey: red, green and blue are equal.
        QCOMPARE(color.saturation(), 0);
    }

    void eachTileColourPaintsWithItsAsset() {
        // Goes through allCases, so a colour added there is checked with no change here.
        for (TileColor c : TileColors::allCases) {
            QCOMPARE(Palette::color(c), Palette::namedColor(TileColors::assetName(c)));
        }
        QCOMPARE(Palette::color(TileColor::indigo), Palette::tileIndigo());
        QCOMPARE(Palette::color(TileColor::teal), Palette::tileTeal());
        // If all lookups fell back to the same neutral colour, the comparisons above would still
        // hold; two tiles that differ rule that out.
        QVERIFY(Palette::tileRed() != Palette::tileGreen());
    }

    void symbolsShip() {
        for (const char *name : {"circle.fill", "circle", "xmark", "xmark.circle", "poweron",
                                 "poweroff", "play", "pause", "sum", "macwindow"}) {
            QVERIFY2(SymbolImage::exists(QString::fromLatin1(name)), name);
        }
        const QImage image = SymbolImage::pixmap("circle.fill", 16, Qt::red).toImage();
        // The middle of the 16 pixel disc must be filled. A disc that size reaches at most 8
        // pixels from the centre and the corner pixel is more than 10 away, so it stays clear.
        QCOMPARE(image.pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    void colorButtonReportsItsColourOnce() {
        QList<TileColor> pressed;
        ColorButton button(
            TileColor::teal, [&](TileColor c) { pressed << c; }, false);
        button.resize(16, 16);
        QTest::mouseClick(&button, Qt::LeftButton);
        // Comparing the whole list checks the colour and that the click was reported exactly once.
        QCOMPARE(pressed, QList<TileColor>{TileColor::teal});
        QCOMPARE(button.swatchColor(), Palette::tileTeal());
        QCOMPARE(button.sizeHint(), QSize(16, 16));
    }

    void colorButtonSelectionShowsBlue() {
        // Nothing is pressed in this test, so the button gets no callback.
        ColorButton button(TileColor::red, nullptr, false);
        QCOMPARE(button.backgroundColor().alpha(), 0);
        button.setSelected(true);
        QCOMPARE(button.backgroundColor(), Palette::systemBlue());
    }

    void pressActionsReportWithoutTakingTheClick() {
        QPushButton button("AddApp");
        button.resize(100, 30);
        QList<bool> states;
        new PressActions(&button, [&](bool down) { states << down; });
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
        // The pointer moves a little but stays on the button, so the release still makes a click.
        QTest::mouseMove(&button, QPoint(12, 11));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(12, 11));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(states.first(), true);
        QCOMPARE(states.last(), false);
        // The release must be reported once. Repeated reports of true while the button is held
        // would be accepted, as only the first and last states are looked at.
        QCOMPARE(states.count(false), 1);
    }
};

QTEST_MAIN(PaletteTest)
#include "palette_test.moc"
