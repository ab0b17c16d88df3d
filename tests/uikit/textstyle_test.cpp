/*
 * Checks that text styles are built from the current application font and follow a change of it.
 * The test changes the font of the whole application, so it keeps the original and puts it back.
 */
#include "uikit/textstyle.h"

#include <QGuiApplication>
#include <QTest>

class TextStyleTest : public QObject {
    Q_OBJECT

private slots:
    void stylesFollowTheApplicationFont() {
        // The fonts are kept between calls; a new application font makes them anew.
        const QFont original = QGuiApplication::font();
        QCOMPARE(TextStyle::font(TextStyle::Role::callout).pixelSize(), 12);
        QCOMPARE(TextStyle::font(TextStyle::Role::headline).weight(), QFont::Bold);
        QCOMPARE(TextStyle::fixed(12, QFont::Bold).weight(), QFont::Bold);
        QCOMPARE(TextStyle::fixed(12).weight(), QFont::Normal);
        QFont other = original;
        // Choosing the family by the current one and flipping the italic flag makes the new font
        // differ in both.
        other.setFamily(original.family() == u"Serif" ? QStringLiteral("Sans")
                                                      : QStringLiteral("Serif"));
        other.setItalic(!original.italic());
        QGuiApplication::setFont(other);
        const QFont styled = TextStyle::font(TextStyle::Role::callout);
        QCOMPARE(styled.family(), other.family());
        QCOMPARE(styled.italic(), other.italic());
        // The pixel size belongs to the role, so it stays 12 under either font.
        QCOMPARE(styled.pixelSize(), 12);
        // Restoring is a second change, which also shows that fonts kept from the first are not
        // handed out again.
        QGuiApplication::setFont(original);
        QCOMPARE(TextStyle::font(TextStyle::Role::callout).italic(), original.italic());
        QCOMPARE(TextStyle::font(TextStyle::Role::callout).family(), original.family());
    }
};

QTEST_MAIN(TextStyleTest)
#include "textstyle_test.moc"
