/*
 * Tests three small helpers that share state between callers. Arguments keeps a queue of values
 * per type, OpenWindows maps a window key to its title, and Synchronized runs a closure on a value
 * under a lock. The first two are reached through static functions and live as long as the
 * process, so init() empties them before every test.
 */
#include "storage/arguments.h"
#include "storage/openwindows.h"
#include "storage/synchronized.h"

#include <QStringList>
#include <QTest>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Arguments::count() is asked by this typeName, so two argument types with the same text could not
// be told apart there.
struct NameArgument {
    static constexpr const char *typeName = "NameArgument";
    QString name;
};

struct FileArgument {
    static constexpr const char *typeName = "FileArgument";
    QString file;
};

} // namespace

class ArgumentsTest final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Arguments::clear();
        OpenWindows::clear();
    }

    void firstInFirstOutPerType() {
        Arguments::add(NameArgument{"A"});
        Arguments::add(FileArgument{"x.md"});
        Arguments::add(NameArgument{"B"});
        QCOMPARE(Arguments::count("NameArgument"), 2);
        // take() returns the oldest value and removes it, so A comes before B and the third call
        // finds nothing.
        QCOMPARE(Arguments::take<NameArgument>()->name, "A");
        QCOMPARE(Arguments::take<NameArgument>()->name, "B");
        QVERIFY(!Arguments::take<NameArgument>());
        // The other type's value was never taken for the first type.
        QCOMPARE(Arguments::take<FileArgument>()->file, "x.md");
        QVERIFY(!Arguments::take<FileArgument>());
    }

    void takeWithNothingQueuedLeavesOthers() {
        Arguments::add(FileArgument{"y.md"});
        QVERIFY(!Arguments::take<NameArgument>());
        QCOMPARE(Arguments::count("FileArgument"), 1);
    }

    // A value is tied to its type and not to one particular window. If the window meant for it
    // never takes it, it stays at the front and the next take() gets it, ahead of newer ones.
    void unopenedValueGoesToNextWindow() {
        Arguments::add(NameArgument{"never opened"});
        Arguments::add(NameArgument{"later"});
        QCOMPARE(Arguments::take<NameArgument>()->name, "never opened");
    }

    void addFromManyThreads() {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < 250; ++i) {
                    // The names differ between threads: 0 to 249, 1000 to 1249 and so on.
                    Arguments::add(NameArgument{QString::number(t * 1000 + i)});
                }
            });
        }
        // All threads have to finish before counting. 4 threads times 250 values gives 1000, and a
        // lost update would leave fewer.
        for (auto &thread : threads) {
            thread.join();
        }
        QCOMPARE(Arguments::count("NameArgument"), 1000);
    }

    void registry() {
        QVERIFY(!OpenWindows::title("WelcomeWindow"));
        OpenWindows::set("WelcomeWindow", "Welcome to quorbel");
        QCOMPARE(OpenWindows::title("WelcomeWindow"), QString("Welcome to quorbel"));
        OpenWindows::set("WelcomeWindow", "Welcome again");
        QCOMPARE(OpenWindows::title("WelcomeWindow"), QString("Welcome again"));
        OpenWindows::remove("WelcomeWindow");
        // Removing a title that is already gone is allowed and changes nothing.
        OpenWindows::remove("WelcomeWindow");
        QVERIFY(!OpenWindows::title("WelcomeWindow"));
    }

    void throwingClosureUnlocks() {
        Synchronized<int> box(1);
        // The closure changes the value and then throws. The exception reaches the caller, and the
        // change to 2 stays, since nothing is rolled back.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, box.sync([](int &value) -> int {
            value = 2;
            throw std::runtime_error("boom");
        }));
        // A lock left held would deadlock here.
        QCOMPARE(box.sync([](int &value) { return value; }), 2);
    }
};

QTEST_GUILESS_MAIN(ArgumentsTest)
#include "arguments_test.moc"
