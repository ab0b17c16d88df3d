#include "uikit/textstyle.h"
#include "welcome/welcomebutton.h"

#include <QTest>

// The button keeps its text laid out between measuring and drawing; a new font lays it out
// anew.
class WelcomeButtonTest final : public QObject {
    Q_OBJECT

private slots:
    void theTextFollowsTheFont() {
        const QFont body = TextStyle::font(TextStyle::Role::body);
        WelcomeButton button(QStringLiteral("gear"), QStringLiteral("Open <b>Settings</b>"), body,
                             TextStyle::font(TextStyle::Role::title2), 8);
        QCOMPARE(button.text(), QStringLiteral("Open Settings"));
        const QSize inBody = button.sizeHint();
        QVERIFY(inBody.width() > 0);

        QFont larger = body;
        larger.setPixelSize(body.pixelSize() * 2);
        button.setFont(larger);
        const QSize inLarger = button.sizeHint();
        QVERIFY(inLarger.width() > inBody.width());
        QVERIFY(inLarger.height() > inBody.height());

        button.setFont(body);
        QCOMPARE(button.sizeHint(), inBody);
        // Drawn in whichever font it has, without measuring anew for it.
        button.resize(inBody);
        QVERIFY(!button.grab().isNull());
    }
};

QTEST_MAIN(WelcomeButtonTest)
#include "welcomebutton_test.moc"
