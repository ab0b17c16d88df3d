// The application style that makes the menu bar's overflow arrows when they are first drawn.
#include "uikit/appearancestyle.h"
#include "uikit/deferrediconstyle.h"
#include "uikit/palette.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>

// Compares icons by their pixels, since two QIcon objects cannot be compared directly. The slots
// run in the order they are declared, and the last two change the style of the whole application,
// so the tests with a style of their own come first.
class DeferredIconStyleTest final : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { qunsetenv("QUORBEL_APPEARANCE"); }

    void theArrowsLookAsTheBaseStyleDrawsThem_data() {
        QTest::addColumn<int>("pixmap");
        QTest::addColumn<int>("direction");
        // Two arrows in two layout directions give four rows. The enum values travel as int and
        // are cast back in the test.
        for (const auto standard : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                    QStyle::SP_ToolBarVerticalExtensionButton}) {
            for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                QTest::addRow("pixmap %d, direction %d", int(standard), int(direction))
                    << int(standard) << int(direction);
            }
        }
    }

    void theArrowsLookAsTheBaseStyleDrawsThem() {
        QFETCH(int, pixmap);
        QFETCH(int, direction);
        const auto standard = QStyle::StandardPixmap(pixmap);
        QStyle *base = QStyleFactory::create(QStringLiteral("Fusion"));
        // The pointer turns null if the base style is deleted, which shows at the end whether it
        // survived being handed over.
        const QPointer<QStyle> kept(base);
        QStyleOption option;
        // The direction is part of the request, so a deferred icon has to remember it until it is
        // drawn.
        option.direction = Qt::LayoutDirection(direction);
        const QIcon expected = base->standardIcon(standard, &option);
        DeferredIconStyle style(base);
        const QIcon deferred = style.standardIcon(standard, &option);
        // Several sizes are drawn because an icon made on demand could match at one size and
        // differ at another.
        for (const int side : {8, 16, 32}) {
            QCOMPARE(deferred.pixmap(side).toImage(), expected.pixmap(side).toImage());
        }
        QVERIFY(kept); // taken over, not deleted
    }

    void otherIconsAreTheBaseStyles() {
        QStyle *base = QStyleFactory::create(QStringLiteral("Fusion"));
        const QIcon expected = base->standardIcon(QStyle::SP_DialogOkButton);
        DeferredIconStyle style(base);
        QCOMPARE(style.standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage(),
                 expected.pixmap(16).toImage());
    }

    void installedOnceOverTheStyleQtPicked() {
        // The name is read before install() replaces the application's style.
        const QString picked = QApplication::style()->name();
        DeferredIconStyle::install();
        auto *installed = qobject_cast<DeferredIconStyle *>(QApplication::style());
        QVERIFY(installed);
        QCOMPARE(installed->baseStyle()->name(), picked);
        // A second call must leave the same object in place and not wrap it in another layer.
        DeferredIconStyle::install();
        QCOMPARE(QApplication::style(), installed);

        // A menu bar built under it draws the arrow its base style would.
        QMenuBar bar;
        // QMenuBar creates its overflow button when it is built, so the button is found without
        // showing the bar.
        QToolButton *extension = bar.findChild<QToolButton *>();
        QVERIFY(extension);
        QCOMPARE(extension->icon().pixmap(16).toImage(),
                 installed->baseStyle()
                     ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar)
                     .pixmap(16)
                     .toImage());
    }

    void aForcedAppearanceKeepsTheDeferredArrows() {
        qputenv("QUORBEL_APPEARANCE", "dark");
        Palette::applyAppearanceFromEnvironment();
        QVERIFY(qobject_cast<AppearanceStyle *>(QApplication::style()));
        // With a forced appearance in place, install() must not put its own style over it, so the
        // cast has to succeed both before and after the call.
        DeferredIconStyle::install();
        QVERIFY(qobject_cast<AppearanceStyle *>(QApplication::style()));
    }
};

QTEST_MAIN(DeferredIconStyleTest)
#include "deferrediconstyle_test.moc"
