// The yardstick of bench_startup: the smallest Qt Widgets program that shows a window. It links
// Qt Widgets only, so its start-up is what any Qt Widgets window costs on this machine.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello, world"));
    label.resize(240, 120);
    label.show();
    return QApplication::exec();
}
