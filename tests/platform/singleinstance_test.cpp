#include "platform/singleinstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

class SingleInstanceTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void forwardWithoutServerFails() {
        SingleInstance client(m_dir.filePath("none"));
        QVERIFY(!client.forward({"MyApp"}, 200));
    }

    void laterLaunchReachesFirst() {
        const QString path = m_dir.filePath("instance");
        SingleInstance first(path);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        // The forwarding side blocks while waiting for the answer, so it runs on its own
        // thread as a second process would.
        std::atomic<bool> delivered = false;
        QThread *sender = QThread::create([&] {
            SingleInstance second(path);
            delivered = second.forward({"vexmoor://new/My%20App", "extra"});
        });
        sender->start();
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 10000);
        QVERIFY(sender->wait(10000));
        delete sender;
        QVERIFY(delivered);
        QCOMPARE(received.at(0).at(0).toStringList(),
                 (QStringList{"vexmoor://new/My%20App", "extra"}));
    }

    void secondListenerRefused() {
        const QString path = m_dir.filePath("busy");
        SingleInstance first(path);
        QVERIFY(first.listen());
        SingleInstance second(path);
        QVERIFY(!second.listen());
    }

    void staleSocketReplaced() {
        const QString path = m_dir.filePath("stale");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        SingleInstance instance(path);
        QVERIFY(instance.listen());
    }

    void environmentOverridesPath() {
        qputenv("QUORBEL_INSTANCE_SOCKET", m_dir.filePath("env").toUtf8());
        QCOMPARE(SingleInstance::defaultSocketPath(), m_dir.filePath("env"));
        qunsetenv("QUORBEL_INSTANCE_SOCKET");
        QVERIFY(SingleInstance::defaultSocketPath().endsWith("/quorbel-instance"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "singleinstance_test.moc"
