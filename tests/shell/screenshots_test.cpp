/*
 * Shows each widget on the real window system, waits until it is exposed and writes what it draws
 * to a PNG file. initTestCase picks the folder before the other tests run, and they all write
 * through save. Nothing is compared with an earlier picture: a test fails only when a window does
 * not appear, a grab is empty or tiny, or a file cannot be written.
 */
#include "shell/appmenus.h"
#include "shell/feedbackwindow.h"
#include "shell/newprocess.h"

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

// Grabs the menus, the New App picker with suggestions and the feedback window to PNG files
// in $QUORBEL_SCREENSHOT_DIR (a temporary folder when unset), for a look by eye.
class ScreenshotsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void menus();
    void picker();
    void feedback();

private:
    void save(QWidget *widget, const QString &name);

    // Lives as long as the test object; QTemporaryDir removes its folder when destroyed, so
    // pictures outlast the run only if the variable names another folder.
    QTemporaryDir m_temporary;
    QDir m_dir;
};

void ScreenshotsTest::initTestCase() {
    // Unset and set to nothing both read as empty, and both fall back to the temporary folder.
    const QString target = qEnvironmentVariable("QUORBEL_SCREENSHOT_DIR");
    m_dir = QDir(target.isEmpty() ? m_temporary.path() : target);
    QVERIFY(m_dir.mkpath(u"."_qs));
}

void ScreenshotsTest::save(QWidget *widget, const QString &name) {
    const QImage image = widget->grab().toImage();
    // A failed QVERIFY leaves only save; the test is marked as failed, but the caller goes on to
    // its next picture.
    QVERIFY(!image.isNull());
    QVERIFY(image.width() > 10 && image.height() > 10);
    QVERIFY(image.save(m_dir.filePath(name + u".png"_qs)));
}

void ScreenshotsTest::menus() {
    AppMenuHooks hooks;
    hooks.recentNames = [] {
        return QStringList{u"myapp"_qs, u"/var/log/nginx/access.log"_qs, u"pipewire"_qs};
    };
    AppMenus appMenus(hooks);
    QMainWindow window;
    appMenus.install(window.menuBar());
    window.resize(420, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    save(window.menuBar(), u"menubar"_qs);
    for (QAction *action : window.menuBar()->actions()) {
        QMenu *menu = action->menu();
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        save(menu, u"menu-"_qs + menu->objectName());
        if (menu->objectName() == u"File"_qs) {
            for (QAction *item : menu->actions()) {
                if (item->menu() != nullptr) {
                    item->menu()->popup(QPoint(0, 0));
                    QVERIFY(QTest::qWaitForWindowExposed(item->menu()));
                    // The name is fixed, so this expects File to hold one submenu; a second would
                    // overwrite the first picture.
                    save(item->menu(), u"menu-Recent"_qs);
                    item->menu()->hide();
                }
            }
        }
        menu->hide();
    }
}

void ScreenshotsTest::picker() {
    NewProcess view([](const QString &, bool) {},
                    [] {
                        return QStringList{u"sshd"_qs, u"Slack"_qs, u"systemd"_qs,
                                           u"sed"_qs,  u"snapd"_qs, u"bash"_qs};
                    });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    save(&view, u"picker-empty"_qs);
    // Typed as key events, as a user would, so the field reacts as it does to real typing.
    QTest::keyClicks(view.nameField(), u"s"_qs);
    save(&view, u"picker-suggestions"_qs);
}

void ScreenshotsTest::feedback() {
    FeedbackWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    save(&window, u"feedback"_qs);
}

QTEST_MAIN(ScreenshotsTest)
#include "screenshots_test.moc"
