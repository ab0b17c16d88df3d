#include "uikit/divider.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The colour of the line's one pixel row, painted over the holder's background.
QColor linePixel(QWidget &holder, const Divider &divider) {
    holder.resize(200, 40);
    holder.ensurePolished();
    holder.layout()->activate();
    const QImage picture = holder.grab().toImage();
    const QPoint middle = divider.geometry().center();
    return picture.pixelColor(middle.x(), divider.geometry().top());
}

QColor blended(const QColor &under, const QColor &over, qreal opacity) {
    return QColor::fromRgbF(float(under.redF() + (over.redF() - under.redF()) * opacity),
                            float(under.greenF() + (over.greenF() - under.greenF()) * opacity),
                            float(under.blueF() + (over.blueF() - under.blueF()) * opacity));
}

bool near(const QColor &a, const QColor &b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace

class DividerTest final : public QObject {
    Q_OBJECT

private slots:
    // On a window and inside a white list box alike, the line is the text colour of what it
    // stands on, faded: a list's text colour taken whole drew black lines in the light palette.
    void lineIsFadedTextOnItsBackground_data() {
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("text");
        QTest::newRow("window") << int(QPalette::Window) << int(QPalette::WindowText);
        QTest::newRow("list box") << int(QPalette::Base) << int(QPalette::Text);
    }

    void lineIsFadedTextOnItsBackground() {
        QFETCH(int, background);
        QFETCH(int, text);
        QWidget holder;
        holder.setAutoFillBackground(true);
        holder.setBackgroundRole(QPalette::ColorRole(background));
        QPalette colors = holder.palette();
        colors.setColor(QPalette::Window, Qt::white);
        colors.setColor(QPalette::Base, Qt::white);
        colors.setColor(QPalette::WindowText, Qt::black);
        colors.setColor(QPalette::Text, Qt::black);
        holder.setPalette(colors);
        auto *layout = new QVBoxLayout(&holder);
        auto *divider = new Divider(&holder);
        layout->addWidget(divider);
        QCOMPARE(divider->height(), 1);
        const QColor expected =
            blended(Qt::white, colors.color(QPalette::ColorRole(text)), Divider::defaultOpacity);
        const QColor seen = linePixel(holder, *divider);
        QVERIFY2(near(seen, expected), qPrintable(seen.name() + u" is not "_qs + expected.name()));
    }

    // A line in a palette shade takes it as it is, and follows a new palette.
    void lineInAShadeFollowsThePalette() {
        QWidget holder;
        holder.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&holder);
        auto *divider = new Divider(&holder, QPalette::Mid);
        layout->addWidget(divider);
        QPalette colors = holder.palette();
        colors.setColor(QPalette::Window, Qt::white);
        colors.setColor(QPalette::Mid, QColor(0x11, 0x22, 0x33));
        holder.setPalette(colors);
        QCOMPARE(linePixel(holder, *divider), QColor(0x11, 0x22, 0x33));
        colors.setColor(QPalette::Mid, QColor(0xAA, 0xBB, 0xCC));
        holder.setPalette(colors);
        QCOMPARE(linePixel(holder, *divider), QColor(0xAA, 0xBB, 0xCC));
    }
};

QTEST_MAIN(DividerTest)
#include "divider_test.moc"
