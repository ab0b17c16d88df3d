// The step clips on a real X server, where the GUI thread of a first run is busy building
// the step just as its clip starts. The test starts a private Xvfb for itself; where Xvfb is
// not installed it skips.
#include "welcome/logstepview.h"
#include "welcome/onboardingmediaplayer.h"
#include "welcome/onboardingvideoview.h"
#include "welcome/runningstepview.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An Xvfb of the test's own on a free display, which it reports through -displayfd.
class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    ~PrivateXServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // The display name (":N"), or empty when no server could be started.
    QByteArray start() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        int fds[2];
        if (xvfb.isEmpty() || ::pipe2(fds, O_CLOEXEC) != 0) {
            return {};
        }
        const QByteArray program = xvfb.toLocal8Bit();
        const QByteArray fd = QByteArray::number(fds[1]);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::fcntl(fds[1], F_SETFD, 0);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execl(program.constData(), program.constData(), "-displayfd", fd.constData(),
                    "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        QByteArray number;
        pollfd ready{fds[0], POLLIN, 0};
        while (m_pid > 0 && ::poll(&ready, 1, 10000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        ::close(fds[0]);
        return number.isEmpty() ? QByteArray() : ':' + number;
    }

private:
    pid_t m_pid = -1;
};

bool onX = false;

} // namespace

class OnboardingClipXcbTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!onX) {
            QSKIP("Xvfb is not installed here");
        }
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void clipPlaysThoughTheGuiThreadIsBusyAtItsStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("console") << u"console-running"_qs << LogStepView::videoSize;
        QTest::newRow("tile") << u"running-tile"_qs << RunningStepView::videoSize;
    }

    void clipPlaysThoughTheGuiThreadIsBusyAtItsStart() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QWidget window;
        auto *video = new OnboardingVideoView(OnboardingMediaPlayer::create(name), size, &window);
        auto *player = static_cast<OnboardingMediaPlayer *>(video->player());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Shown, so playing; the GUI thread now builds the step's transition for a while.
        QThread::msleep(400);
        QTRY_VERIFY_WITH_TIMEOUT(player->frameCount() > 0, 5000);
        const QImage first = video->grab().toImage();
        QTRY_VERIFY_WITH_TIMEOUT(video->grab().toImage() != first, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player->frameCount() > 10, 5000);
        QVERIFY(!player->hasFailed());
    }
};

int main(int argc, char *argv[]) {
    PrivateXServer server;
    const QByteArray display = server.start();
    if (!display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display);
        // The private display has no session bus; left to look for one, the platform's D-Bus
        // thread keeps a read buffer past the end of the process.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        }
        onX = true;
    }
    QApplication app(argc, argv);
    OnboardingClipXcbTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "onboardingclipxcb_test.moc"
