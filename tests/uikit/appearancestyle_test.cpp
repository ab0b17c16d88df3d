// The forced light and dark appearances, measured on the pixels a check box really draws.
#include "uikit/palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Gives the relative luminance of an sRGB colour, from 0 for black to 1 for white. Each channel is
// made linear before weighting, because stored values are not proportional to light. Alpha is
// ignored.
double luminance(const QColor &color) {
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, and black on white gives 1.05 / 0.05 = 21.
double contrast(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class AppearanceStyleTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once after the last data row, so the forced appearance does not stay in the
    // environment.
    void cleanupTestCase() { qunsetenv("QUORBEL_APPEARANCE"); }

    void anUncheckedBoxStandsOutFromWhatItStandsOn_data() {
        QTest::addColumn<QString>("appearance");
        QTest::addColumn<int>("background");
        QTest::newRow("dark, on the window") << "dark" << int(QPalette::Window);
        QTest::newRow("dark, in a list") << "dark" << int(QPalette::Base);
        QTest::newRow("light, on the window") << "light" << int(QPalette::Window);
        QTest::newRow("light, in a list") << "light" << int(QPalette::Base);
    }

    void anUncheckedBoxStandsOutFromWhatItStandsOn() {
        QFETCH(QString, appearance);
        QFETCH(int, background);
        // The variable must be set before the palette reads it, and both come before the widgets
        // are built.
        qputenv("QUORBEL_APPEARANCE", appearance.toUtf8());
        Palette::applyAppearanceFromEnvironment();

        QWidget holder;
        holder.setBackgroundRole(QPalette::ColorRole(background));
        holder.setAutoFillBackground(true);
        auto *box = new QCheckBox(QStringLiteral("Ignore"), &holder);
        auto *layout = new QVBoxLayout(&holder);
        layout->addWidget(box);
        holder.resize(200, 60);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));

        const QColor behind = holder.palette().color(QPalette::ColorRole(background));
        QStyleOptionButton option;
        // The option takes the box's own geometry and state, so the indicator's place matches the
        // grabbed image.
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage image = box->grab().toImage();
        // Every pixel along the left and the top edge of the box, the corners left out.
        double weakest = 100;
        // QRect::bottom() is the last row inside the rectangle. For rows 0 to 12 the loop covers 2
        // to 10, which leaves two pixels out at each end.
        for (int y = indicator.top() + 2; y < indicator.bottom() - 1; ++y) {
            weakest = std::min(weakest, contrast(image.pixelColor(indicator.left(), y), behind));
        }
        for (int x = indicator.left() + 2; x < indicator.right() - 1; ++x) {
            weakest = std::min(weakest, contrast(image.pixelColor(x, indicator.top()), behind));
        }
        // The weakest pixel decides, so a single faint spot on the edge fails the row, and the
        // message gives its ratio.
        QVERIFY2(weakest >= 3.0, qPrintable(QStringLiteral("%1:1").arg(weakest)));
    }
};

QTEST_MAIN(AppearanceStyleTest)
#include "appearancestyle_test.moc"
