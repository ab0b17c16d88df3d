#include "shell/logfilepicker.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

/// Answers the modal file dialog until the returned timer is deleted: `prepare` once per dialog,
/// then `finish` on every tick while it stays open. Finishing again matters on a loaded machine,
/// where the dialog may still be reading its folder when the first answer arrives and ignore it;
/// a warning box it raises is dismissed so the dialog comes back to the front.
std::unique_ptr<QTimer> answerDialogs(std::function<void(QFileDialog &)> prepare,
                                      std::function<void(QFileDialog &)> finish) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(50);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(),
                     [prepare, finish, prepared = QPointer<QFileDialog>()]() mutable {
                         QWidget *modal = QApplication::activeModalWidget();
                         if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                             if (prepared != dialog) {
                                 prepared = dialog;
                                 prepare(*dialog);
                             }
                             finish(*dialog);
                         } else if (auto *other = qobject_cast<QDialog *>(modal)) {
                             other->reject();
                         }
                     });
    timer->start();
    return timer;
}

} // namespace

class LogFilePickerTest : public QObject {
    Q_OBJECT

private slots:
    void picksOneExistingFile() {
        QFileDialog dialog;
        LogFilePicker::configure(dialog);
        QCOMPARE(dialog.windowTitle(), "Select a log file");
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
        const auto answering = answerDialogs(
            [path](QFileDialog &dialog) {
                // Typed, as a person would: selecting through the folder view depends on the
                // dialog's background folder scan having finished.
                dialog.setDirectory(QFileInfo(path).absolutePath());
                if (auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                    edit->setText(path);
                }
            },
            [](QFileDialog &dialog) { static_cast<QDialog &>(dialog).accept(); });
        QCOMPARE(LogFilePicker::selectFile(), std::optional<QString>(path));
    }

    void cancellingReturnsNothing() {
        const auto answering =
            answerDialogs([](QFileDialog &) {}, [](QFileDialog &dialog) { dialog.reject(); });
        QCOMPARE(LogFilePicker::selectFile(), std::nullopt);
    }
};

QTEST_MAIN(LogFilePickerTest)
#include "logfilepicker_test.moc"
