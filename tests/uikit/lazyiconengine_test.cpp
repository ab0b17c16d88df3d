// An icon made on first use: not made before, made once, and drawn as the icon it stands for.
#include "uikit/lazyiconengine.h"
#include "uikit/symbolimage.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// Serves both as the maker handed to the lazy icon and as the reference it is compared with, so
// the two can differ only by the engine in between.
QIcon symbol() {
    return SymbolImage::icon(QStringLiteral("plus"), QColor(0x20, 0x60, 0xd0));
}

// Starts from a transparent canvas, so a comparison of two results covers the alpha and the
// position of the icon as well as its colours.
QImage painted(const QIcon &icon, const QSize &canvas, QIcon::Mode mode) {
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(), canvas), Qt::AlignCenter, mode);
    return image;
}

} // namespace

class LazyIconEngineTest final : public QObject {
    Q_OBJECT

private slots:
    void madeOnceOnFirstUseAndSharedByCopies() {
        int made = 0;
        // The maker counts its calls through a reference, so the counter is declared before the
        // icons and outlives them.
        const QIcon icon = LazyIconEngine::icon([&made] {
            ++made;
            return symbol();
        });
        // What menus and buttons ask while they only lay out makes nothing.
        const QIcon copy = icon;
        QVERIFY(!icon.isNull());
        QVERIFY(!copy.isNull());
        QCOMPARE(made, 0);

        // The first picture is asked of the copy and the next ones of the original. The count
        // staying at 1 shows that both use the same made icon, whatever the size and whether by
        // pixmap or by painting.
        QVERIFY(!copy.pixmap(16).isNull());
        QCOMPARE(made, 1);
        QVERIFY(!icon.pixmap(32).isNull());
        QVERIFY(!painted(icon, {24, 24}, QIcon::Normal).isNull());
        QCOMPARE(made, 1);
    }

    void drawnAsTheIconItStandsFor_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("mode");
        // Four sides, three ratios and two modes give 24 rows.
        for (const int side : {16, 20, 24, 32}) {
            for (const qreal ratio : {1.0, 1.5, 2.0}) {
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                    QTest::addRow("%d px, ratio %.1f, mode %d", side, ratio, int(mode))
                        << side << ratio << int(mode);
                }
            }
        }
    }

    void drawnAsTheIconItStandsFor() {
        QFETCH(int, side);
        QFETCH(qreal, ratio);
        QFETCH(int, mode);
        const QIcon real = symbol();
        const QIcon lazy = LazyIconEngine::icon(symbol);
        const QSize size(side, side);
        const auto iconMode = QIcon::Mode(mode);

        QCOMPARE(lazy.actualSize(size, iconMode), real.actualSize(size, iconMode));
        QCOMPARE(lazy.availableSizes(iconMode), real.availableSizes(iconMode));
        const QPixmap lazyPixmap = lazy.pixmap(size, ratio, iconMode);
        const QPixmap realPixmap = real.pixmap(size, ratio, iconMode);
        // Comparing images looks at their pixels and not at the device pixel ratio, so the ratio
        // needs its own check.
        QCOMPARE(lazyPixmap.devicePixelRatio(), realPixmap.devicePixelRatio());
        QCOMPARE(lazyPixmap.toImage(), realPixmap.toImage());
        // The canvas is larger than the icon and not square, 22 by 18 for side 16, so wrong
        // centring or stretching shows up.
        QCOMPARE(painted(lazy, size + QSize(6, 2), iconMode),
                 painted(real, size + QSize(6, 2), iconMode));
    }
};

QTEST_MAIN(LazyIconEngineTest)
#include "lazyiconengine_test.moc"
