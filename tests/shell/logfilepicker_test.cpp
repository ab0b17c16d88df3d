#include "shell/logfilepicker.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

/// Answers the next modal file dialog with `answer` once it is shown.
void answerDialog(std::function<void(QFileDialog &)> answer) {
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start();
}

} // namespace

class LogFilePickerTest : public QObject {
    Q_OBJECT

private slots:
    void picksOneExistingFile() {
        QFileDialog dialog;
        LogFilePicker::configure(dialog);
        QCOMPARE(dialog.windowTitle(), "Select a lof file");
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    }

    void offersTextFilesAndFolders() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile log(dir.filePath("app.log"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("Temp: 42\n");
        log.close();
        QFile image(dir.filePath("picture.png"));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write("\x89PNG\r\n\x1a\n");
        image.close();
        QVERIFY(LogFilePicker::offers(QFileInfo(log.fileName())));
        QVERIFY(LogFilePicker::offers(QFileInfo(dir.path())));
        QVERIFY(!LogFilePicker::offers(QFileInfo(image.fileName())));
    }

    void confirmingReturnsTheFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("my app.log");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        answerDialog([path](QFileDialog &dialog) {
            dialog.setDirectory(QFileInfo(path).absolutePath());
            dialog.selectFile(path);
            static_cast<QDialog &>(dialog).accept();
        });
        QCOMPARE(LogFilePicker::selectFile(), std::optional<QString>(path));
    }

    void cancellingReturnsNothing() {
        answerDialog([](QFileDialog &dialog) { dialog.reject(); });
        QCOMPARE(LogFilePicker::selectFile(), std::nullopt);
    }
};

QTEST_MAIN(LogFilePickerTest)
#include "logfilepicker_test.moc"
