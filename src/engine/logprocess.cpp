#include "engine/logprocess.h"

#include "engine/linesplitter.h"
#include "engine/logprocessbatch.h"
#include "platform/bytecountformatter.h"
#include "platform/helperdirectory.h"
#include "platform/mainqueue.h"
#include "platform/uniquefd.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTextBoundaryFinder>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <simdjson.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPipeCapacity = 1024 * 1024;
constexpr int kErrorTextLimit = 100;

// Reader threads may outlive the application object at exit; once it is gone they post
// nothing, so they never touch the queue while its statics are being destroyed.
std::atomic<bool> applicationGone = false;

void markApplicationGone() {
    applicationGone = true;
}

void post(MainQueue::Item item) {
    if (!applicationGone) {
        MainQueue::post(std::move(item));
    }
}

// Reads `fd` until it would block (true: still open) or ends (false: end of file or an
// error). `room()` gives where the next read goes and how much fits; `take(count)` handles the
// bytes read. One routine for standard output and standard error. Unless `untilEmpty`, a read
// that leaves room unfilled ends it too (true): the pipe was all but certainly empty, and the
// poll that follows reports whatever came since, so the read that would only say "empty" is
// spared on every wake-up of a reader.
template <typename Room, typename Take>
bool drain(int fd, Room room, Take take, bool untilEmpty) {
    for (;;) {
        const auto [data, size] = room();
        const ssize_t got = ::read(fd, data, size);
        if (got > 0) {
            take(std::size_t(got));
            if (!untilEmpty && std::size_t(got) < std::size_t(size)) {
                return true;
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got < 0 && errno == EAGAIN;
    }
}

// Both ends of a new pipe, closed on exec.
bool makePipe(UniqueFd &readEnd, UniqueFd &writeEnd) {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

qint32 statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) {
        return WEXITSTATUS(waitStatus);
    }
    if (WIFSIGNALED(waitStatus)) {
        return WTERMSIG(waitStatus);
    }
    return LogProcess::kLaunchFailedStatus;
}

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return fd < 0 ? -1 : int(fd);
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

/// argv/envp as the child needs them: built before fork, since the child may only make
/// async-signal-safe calls.
struct CStrings {
    std::vector<std::string> storage;
    std::vector<char *> pointers;

    explicit CStrings(const QStringList &texts) {
        storage.reserve(std::size_t(texts.size()));
        for (const QString &text : texts) {
            storage.push_back(text.toStdString());
        }
        for (std::string &text : storage) {
            pointers.push_back(text.data());
        }
        pointers.push_back(nullptr);
    }
};

QStringList childEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString helpers = HelperDirectory::path();
    if (!helpers.isEmpty()) {
        const QString path = environment.value(QStringLiteral("PATH"));
        environment.insert(QStringLiteral("PATH"),
                           path.isEmpty() ? helpers : helpers + QLatin1Char(':') + path);
    }
    return environment.toStringList();
}

[[noreturn]] void execChild(const char *program, char *const argv[], char *const envp[],
                            pid_t parent, int devNull, int out, int err, const char *failure,
                            std::size_t failureLength) {
    // The child must not outlive quorbel, even when it ignores SIGTERM.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(LogProcess::kLaunchFailedStatus);
    }
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
#endif
    {
        const long limit = ::sysconf(_SC_OPEN_MAX);
        for (int fd = 3; fd < (limit > 0 ? limit : 1024); ++fd) {
            ::close(fd);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &standard, nullptr);
    }
    ::execve(program, argv, envp);
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, failure, failureLength);
    ::_exit(error == ENOENT ? LogProcess::kLaunchFailedStatus : 126);
}

} // namespace

/// What the GUI thread and the reader threads share; plain atomics, nothing else.
struct Flags {
    std::atomic<bool> wantsOutput = false;
    std::atomic<bool> ownerAlive = true;
    std::atomic<std::size_t> largestInFlight = 0;
    // Where the receiver leaves what a read may be matched ahead with, or null; set on the
    // GUI thread, read by the readers.
    std::mutex aheadMutex;
    std::shared_ptr<MatchAhead::Latest> ahead;
    std::shared_ptr<MatchAhead::Latest> latest() {
        const std::lock_guard lock(aheadMutex);
        return ahead;
    }
    // Held while a reader decodes a read, and by the source's destructor: once a source is
    // gone no decoder runs any more, so none reads preferences that may be gone too.
    std::mutex decoding;
};

struct LogProcess::Session : std::enable_shared_from_this<LogProcess::Session> {
    pid_t pid = -1;
    UniqueFd pidFd;
    UniqueFd out;
    UniqueFd err;
    std::shared_ptr<Flags> flags;
    std::weak_ptr<LogProcess::State> owner;
    std::atomic<bool> stopRequested = false;

    // Backpressure: bytes of lines posted to the GUI thread and not yet handled there. At the
    // cap the reader stops reading, so the pipe fills and the child waits, instead of the
    // queue growing with how far behind the window is.
    std::size_t maximumInFlight = LogProcess::kDefaultMaximumInFlight;
    std::mutex pressure;
    std::condition_variable handled;
    std::size_t inFlight = 0;

    // Room for the next read: waits while the cap is reached, unless the child was asked to
    // end or the source is gone, which must never wait for the window.
    std::size_t waitForRoom() {
        std::unique_lock lock(pressure);
        handled.wait(lock, [this] {
            return inFlight < maximumInFlight || stopRequested || !flags->ownerAlive;
        });
        if (stopRequested || !flags->ownerAlive) {
            return kReadChunk;
        }
        return std::min(kReadChunk, maximumInFlight - inFlight);
    }
    void posted(std::size_t bytes) {
        std::lock_guard lock(pressure);
        inFlight += bytes;
        if (inFlight > flags->largestInFlight) {
            flags->largestInFlight = inFlight;
        }
    }
    void released(std::size_t bytes) {
        {
            std::lock_guard lock(pressure);
            inFlight -= bytes;
        }
        handled.notify_all();
    }
    // Whether the GUI thread is behind (an eighth of the cap, a couple of reads, waits for
    // it), so that a new read will wait long enough for a pool thread to match it first. A
    // window that keeps up gets its reads at once and matches them itself.
    bool behind() {
        const std::lock_guard lock(pressure);
        return inFlight >= maximumInFlight / 8;
    }
    void wake() {
        // Under the lock, so a reader between its test and its wait cannot miss it.
        { std::lock_guard lock(pressure); }
        handled.notify_all();
    }

    std::mutex mutex; // guards `reaped` against signalling a reused process id
    bool reaped = false;

    void signal(int number) {
        std::lock_guard lock(mutex);
        if (!reaped && pid > 0) {
            ::kill(pid, number);
        }
    }

    class Reader;
    struct Ahead;
    /// Reader thread: reads the child's pipes until it is gone; without a decoder each line
    /// is its own text.
    void read(LineDecoder decode);
    qint32 reap();
    /// GUI thread: hands the texts of one read to the output callback, one at a time and in
    /// order, while this run is the current one, then lets the reader have their bytes back.
    void handOver(const LogProcessBatch::Texts &texts, const MatchAhead::Outcome *ahead,
                  std::size_t bytes);
};

struct LogProcess::State {
    DecoderFactory decoders;
    QString program = QStringLiteral("/usr/bin/env");
    int connectedDelay = kDefaultConnectedDelayMs;
    // Shared, so that each delivery keeps the callback alive cheaply while it runs, even
    // when the callback replaces itself.
    std::shared_ptr<const InputProvider::OutputHandler> handleOutput;
    std::shared_ptr<const InputProvider::Utf8OutputHandler> handleOutputUtf8;
    std::shared_ptr<const InputProvider::Utf8AheadOutputHandler> handleOutputAhead;
    InputProvider::DeliveredHandler handleDelivered;
    InputProvider::ErrorHandler handleError;
    InputProvider::TerminationHandler handleTermination;
    InputProvider::ConnectedHandler handleConnected;
    std::shared_ptr<Session> current;
    bool isRunning = false;
    std::size_t maximumInFlight = kDefaultMaximumInFlight;
    std::shared_ptr<Flags> flags = std::make_shared<Flags>();

    // The one output callback is replaced as a whole: each setter drops all of them (and
    // what the readers would match ahead with) before it sets its own.
    void dropOutput(bool wanted) {
        flags->wantsOutput = wanted;
        handleOutput.reset();
        handleOutputUtf8.reset();
        handleOutputAhead.reset();
        const std::lock_guard lock(flags->aheadMutex);
        flags->ahead.reset();
    }

    void ended(const std::shared_ptr<Session> &session, qint32 status) {
        if (current == session) {
            current.reset();
            isRunning = false;
        }
        // A child that was asked to end has done what it was asked; only an end of its own
        // is a failure worth a warning and a restart.
        if (status != 0 && !session->stopRequested && handleTermination) {
            auto handler = handleTermination;
            handler(status);
        }
    }
};

// ---- Reader thread -------------------------------------------------------------------------

/// The matching of one read ahead, on a pool thread while the read waits for the GUI thread:
/// a window behind is one whose matching cannot keep up, so the reads queued for it are
/// matched side by side, and on a busy machine more threads get more of the cores. Nobody
/// waits for it: the GUI thread takes the outcome when it is there by the time the read's
/// turn comes, and else matches the read itself; the pool thread's work is then dropped.
struct LogProcess::Session::Ahead {
    enum : int { running, done, dropped };
    std::atomic<int> state = running;
    MatchAhead::Outcome outcome;
    // The memory the outcome was given, read before it is filled.
    std::size_t room = 0;

    static std::shared_ptr<Ahead> start(std::shared_ptr<const MatchAhead> plan,
                                        std::shared_ptr<const LogProcessBatch::Texts> texts) {
        // None while the application object is gone. A few at a time over all sources: a few
        // already keep a window's matching ahead of it.
        QThreadPool *pool = QThreadPool::globalInstance();
        if (!pool) {
            return {};
        }
        if (s_started.fetch_add(1, std::memory_order_relaxed) >= kThreads) {
            s_started.fetch_sub(1, std::memory_order_relaxed);
            return {};
        }
        auto ahead = std::make_shared<Ahead>();
        // Made here, with the read: the pool thread fills it and keeps no memory of its own.
        ahead->outcome = MatchAhead::Outcome::withRoomFor(texts->ends.size());
        ahead->room = ahead->outcome.bytes();
        pool->start([ahead, plan = std::move(plan), texts = std::move(texts)] {
            if (ahead->state.load(std::memory_order_relaxed) == running) {
                // Written before the outcome is declared done, and read only by a taker that
                // saw it done.
                plan->match(texts->bytes, texts->ends, ahead->outcome);
                int expected = running;
                ahead->state.compare_exchange_strong(expected, done, std::memory_order_release,
                                                     std::memory_order_relaxed);
            }
            s_started.fetch_sub(1, std::memory_order_relaxed);
        });
        return ahead;
    }
    /// GUI thread, once: the outcome if it is done, else null, and it will not be taken.
    const MatchAhead::Outcome *take() {
        int expected = running;
        if (state.compare_exchange_strong(expected, dropped, std::memory_order_acq_rel)) {
            return nullptr;
        }
        return expected == done ? &outcome : nullptr;
    }

private:
    static constexpr int kThreads = 8;
    static inline std::atomic<int> s_started = 0;
};

/// The reader's side of one run: cuts standard output into lines, makes their texts and posts
/// the texts of each read to the GUI thread together, and reports the first chunk of standard
/// error. Lives on the reader thread for as long as the run reads.
class LogProcess::Session::Reader final {
public:
    Reader(Session &session, LineDecoder decode)
        : m_session(session)
        , m_batch(std::move(decode)) {}

    /// Reads standard output until it would block (true) or ends (false); see drain().
    bool readOut(bool untilEmpty = false) {
        return drain(
            m_session.out.get(),
            [this] {
                const std::size_t room = m_session.waitForRoom();
                return std::pair(m_splitter.prepare(room), room);
            },
            [this](std::size_t got) {
                {
                    const std::lock_guard lock(m_session.flags->decoding);
                    m_batch.commit(m_splitter, got, wanted());
                }
                flush(got);
            },
            untilEmpty);
    }

    /// Reads standard error until it would block (true) or ends (false); see drain().
    bool readErr(bool untilEmpty = false) {
        return drain(
            m_session.err.get(),
            [this] { return std::pair(m_errorBuffer.data(), m_errorBuffer.size()); },
            [this](std::size_t got) {
                // Only the first chunk is reported, but the rest is still read: a child that
                // keeps warning (tail -F does at every rotation) would otherwise fill the
                // pipe and stall.
                if (m_sawError) {
                    return;
                }
                m_sawError = true;
                post([weak = m_session.owner, self = m_session.weak_from_this(),
                      text = errorText(std::string_view(m_errorBuffer.data(), got))] {
                    auto state = weak.lock();
                    if (state && state->current && state->current == self.lock() &&
                        state->handleError) {
                        auto handler = state->handleError;
                        handler(text);
                    }
                });
            },
            untilEmpty);
    }

    /// After the last read: the unfinished last line, if any, goes out as a text too.
    void finish() {
        {
            const std::lock_guard lock(m_session.flags->decoding);
            m_batch.finish(m_splitter, wanted());
        }
        flush(0);
    }

private:
    // Read under the decoding lock, which the source's destructor takes to clear ownerAlive.
    bool wanted() const { return m_session.flags->wantsOutput && m_session.flags->ownerAlive; }

    // One work item (and at most one wake-up) per read instead of per line keeps a fast child
    // from flooding the queue. `bytes`: what the read took from the pipe; it counts as in
    // flight until the item ran. A read that completes no line posts nothing, and its bytes
    // wait in the splitter instead.
    void flush(std::size_t bytes) {
        if (m_batch.empty()) {
            return;
        }
        auto texts = std::make_shared<const LogProcessBatch::Texts>(m_batch.take());
        std::shared_ptr<Ahead> ahead;
        if (const auto latest = m_session.flags->latest(); latest && m_session.behind()) {
            if (auto plan = latest->get()) {
                ahead = Ahead::start(std::move(plan), texts);
            }
        }
        // The outcome's room waits with the read: the cap bounds the memory of both.
        const std::size_t held = bytes + (ahead ? ahead->room : 0);
        m_session.posted(held);
        post([self = m_session.shared_from_this(), held, texts = std::move(texts),
              ahead = std::move(ahead)] {
            self->handOver(*texts, ahead ? ahead->take() : nullptr, held);
        });
    }

    Session &m_session;
    LineSplitter m_splitter;
    LogProcessBatch m_batch;
    std::vector<char> m_errorBuffer = std::vector<char>(64 * 1024);
    bool m_sawError = false;
};

void LogProcess::Session::read(LineDecoder decode) {
    Reader reader(*this, std::move(decode));
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[3];
        nfds_t count = 0;
        int outIndex = -1;
        int errIndex = -1;
        int pidIndex = -1;
        if (outOpen) {
            outIndex = int(count);
            fds[count++] = {out.get(), POLLIN, 0};
        }
        if (errOpen) {
            errIndex = int(count);
            fds[count++] = {err.get(), POLLIN, 0};
        }
        if (pidFd.isValid()) {
            pidIndex = int(count);
            fds[count++] = {pidFd.get(), POLLIN, 0};
        }
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (outIndex >= 0 && fds[outIndex].revents != 0) {
            outOpen = reader.readOut();
        }
        if (errIndex >= 0 && fds[errIndex].revents != 0) {
            errOpen = reader.readErr();
        }
        if (pidIndex >= 0 && fds[pidIndex].revents != 0) {
            // The child is gone: take what it wrote before it ended, and stop waiting for an
            // end of file that a descendant holding the pipes could delay forever.
            if (outOpen) {
                reader.readOut(true);
            }
            if (errOpen) {
                reader.readErr(true);
            }
            break;
        }
    }
    reader.finish();
    out.reset();
    err.reset();
}

// ---- GUI thread ----------------------------------------------------------------------------

void LogProcess::Session::handOver(const LogProcessBatch::Texts &texts,
                                   const MatchAhead::Outcome *ahead, std::size_t bytes) {
    const auto state = owner.lock();
    const auto self = shared_from_this();
    std::size_t start = 0;
    bool heard = false;
    // The callback in use, held while it runs (it may replace itself); taken anew only when
    // the source's changed, which a pointer comparison tells without touching the count.
    std::shared_ptr<const InputProvider::Utf8OutputHandler> utf8;
    std::shared_ptr<const InputProvider::Utf8AheadOutputHandler> matched;
    std::size_t index = 0;
    for (const std::size_t end : texts.ends) {
        // Only the current run is heard, and only until it is stopped: a child that ignores
        // the signals of stop() goes on writing until it is gone.
        if (!state || !state->flags->ownerAlive || state->current != self || stopRequested) {
            break;
        }
        const std::string_view text(texts.bytes.data() + start, end - start);
        start = end;
        // Looked up for each text: a callback may replace itself or the other one.
        if (state->handleOutputAhead.get() != matched.get()) {
            matched = state->handleOutputAhead;
        }
        if (state->handleOutputUtf8.get() != utf8.get()) {
            utf8 = state->handleOutputUtf8;
        }
        if (matched) {
            (*matched)(text, ahead, index);
        } else if (utf8) {
            (*utf8)(text);
        } else if (const auto handler = state->handleOutput) {
            (*handler)(QString::fromUtf8(text.data(), qsizetype(text.size())));
        } else {
            break;
        }
        heard = true;
        ++index;
    }
    released(bytes);
    if (heard && state->flags->ownerAlive && state->handleDelivered) {
        const auto delivered = state->handleDelivered;
        delivered();
    }
}

qint32 LogProcess::Session::reap() {
    // Wait without reaping first: until the id is reaped a signal from stop() cannot reach
    // an unrelated process that reused it, and stop() never waits on this lock for long.
    siginfo_t info{};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    int waitStatus = 0;
    pid_t reapedPid = -1;
    {
        std::lock_guard lock(mutex);
        do {
            reapedPid = ::waitpid(pid, &waitStatus, 0);
        } while (reapedPid < 0 && errno == EINTR);
        reaped = true;
    }
    pidFd.reset();
    return reapedPid == pid ? statusOf(waitStatus) : kLaunchFailedStatus;
}

namespace {

void readerThread(const std::shared_ptr<LogProcess::Session> &session,
                  LogProcess::LineDecoder decode) {
    session->read(std::move(decode));
    const qint32 status = session->reap();
    post([session, status] {
        if (auto state = session->owner.lock()) {
            state->ended(session, status);
        }
    });
}

} // namespace

LogProcess::LogProcess(DecoderFactory decoders)
    : m_state(std::make_shared<State>()) {
    m_state->decoders = std::move(decoders);
    static std::once_flag registered;
    std::call_once(registered, [] { qAddPostRoutine(markApplicationGone); });
}

LogProcess::~LogProcess() {
    // A source that is released takes its child with it; nothing it posted runs afterwards.
    {
        std::lock_guard lock(m_state->flags->decoding);
        m_state->flags->ownerAlive = false;
    }
    stop();
}

void LogProcess::setProgram(const QString &path) {
    m_state->program = path;
}

void LogProcess::setConnectedDelay(int milliseconds) {
    m_state->connectedDelay = milliseconds;
}

std::shared_ptr<LogProcess::Session> LogProcess::beginSession() {
    State &state = *m_state;
    if (state.isRunning) {
        return nullptr;
    }
    state.isRunning = true;
    auto session = std::make_shared<Session>();
    session->flags = state.flags;
    session->owner = m_state;
    state.current = session;
    return session;
}

void LogProcess::run(const QStringList &arguments) {
    const std::shared_ptr<Session> session = beginSession();
    if (!session) {
        return;
    }
    State &state = *m_state;
    session->maximumInFlight = state.maximumInFlight;
    state.flags->largestInFlight = 0;

    const auto failed = [this, session] {
        post([weak = std::weak_ptr<State>(m_state), session] {
            if (auto owner = weak.lock()) {
                owner->ended(session, kLaunchFailedStatus);
            }
        });
    };

    QStringList argv{state.program};
    argv += arguments;
    const CStrings childArgv(argv);
    const CStrings childEnv(childEnvironment());
    const std::string program = state.program.toStdString();
    const std::string failure = "quorbel: could not start " + program + "\n";

    UniqueFd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    UniqueFd outRead;
    UniqueFd outWrite;
    UniqueFd errRead;
    UniqueFd errWrite;
    if (!devNull.isValid() || !makePipe(outRead, outWrite) || !makePipe(errRead, errWrite)) {
        failed();
        return;
    }
    ::fcntl(outWrite.get(), F_SETPIPE_SZ, kPipeCapacity);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        execChild(program.c_str(), childArgv.pointers.data(), childEnv.pointers.data(), parent,
                  devNull.get(), outWrite.get(), errWrite.get(), failure.c_str(), failure.size());
    }
    // The child holds its own copies of the write ends; ours would keep the pipes open.
    devNull.reset();
    outWrite.reset();
    errWrite.reset();
    if (pid < 0) {
        failed();
        return;
    }
    ::fcntl(outRead.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(errRead.get(), F_SETFL, O_NONBLOCK);
    session->pid = pid;
    session->pidFd.reset(openPidFd(pid));
    session->out = std::move(outRead);
    session->err = std::move(errRead);

    try {
        std::thread(readerThread, session, state.decoders ? state.decoders() : LineDecoder{})
            .detach();
    } catch (const std::system_error &) {
        // No thread to read it: the child cannot be watched, so it must not run either.
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        session->out.reset();
        session->err.reset();
        session->pidFd.reset();
        session->reaped = true;
        failed();
        return;
    }

    MainQueue::after(state.connectedDelay, [weak = std::weak_ptr<State>(m_state),
                                            weakSession = std::weak_ptr<Session>(session)] {
        auto owner = weak.lock();
        auto running = weakSession.lock();
        if (owner && running && owner->current == running && owner->isRunning &&
            owner->handleConnected) {
            auto handler = owner->handleConnected;
            handler();
        }
    });
}

void LogProcess::refuse(const QString &reason) {
    // A session without a child, so that stop() before the report silences it as it would
    // the end of a child asked to stop.
    const std::shared_ptr<Session> session = beginSession();
    if (!session) {
        return;
    }
    post([weak = std::weak_ptr<State>(m_state), session, reason] {
        auto owner = weak.lock();
        if (!owner) {
            return;
        }
        if (owner->current == session && !session->stopRequested && owner->handleError) {
            auto handler = owner->handleError;
            handler(reason);
        }
        owner->ended(session, kLaunchFailedStatus);
    });
}

void LogProcess::stop() {
    State &state = *m_state;
    state.isRunning = false;
    if (state.current) {
        state.current->stopRequested = true;
        state.current->wake();
        state.current->signal(SIGINT);
        state.current->signal(SIGTERM);
    }
}

void LogProcess::setMaximumInFlight(std::size_t bytes) {
    m_state->maximumInFlight = std::max<std::size_t>(bytes, 1);
}

std::size_t LogProcess::largestInFlight() const {
    return m_state->flags->largestInFlight;
}

bool LogProcess::isRunning() const {
    return m_state->isRunning;
}

qint64 LogProcess::processId() const {
    return m_state->current && m_state->current->pid > 0 ? m_state->current->pid : 0;
}

const InputProvider::OutputHandler &LogProcess::handleOutput() const {
    static const InputProvider::OutputHandler none;
    return m_state->handleOutput ? *m_state->handleOutput : none;
}

void LogProcess::setHandleOutput(InputProvider::OutputHandler handler) {
    m_state->dropOutput(bool(handler));
    m_state->handleOutput =
        handler ? std::make_shared<const InputProvider::OutputHandler>(std::move(handler))
                : nullptr;
}

void LogProcess::setHandleOutputAhead(InputProvider::Utf8AheadOutputHandler handler,
                                      std::shared_ptr<MatchAhead::Latest> latest) {
    m_state->dropOutput(bool(handler));
    if (handler) {
        const std::lock_guard lock(m_state->flags->aheadMutex);
        m_state->flags->ahead = std::move(latest);
    }
    m_state->handleOutputAhead =
        handler ? std::make_shared<const InputProvider::Utf8AheadOutputHandler>(std::move(handler))
                : nullptr;
}

void LogProcess::setHandleOutputUtf8(InputProvider::Utf8OutputHandler handler) {
    m_state->dropOutput(bool(handler));
    m_state->handleOutputUtf8 =
        handler ? std::make_shared<const InputProvider::Utf8OutputHandler>(std::move(handler))
                : nullptr;
}

void LogProcess::setHandleDelivered(InputProvider::DeliveredHandler handler) {
    m_state->handleDelivered = std::move(handler);
}

const InputProvider::ErrorHandler &LogProcess::handleError() const {
    return m_state->handleError;
}

void LogProcess::setHandleError(InputProvider::ErrorHandler handler) {
    m_state->handleError = std::move(handler);
}

const InputProvider::TerminationHandler &LogProcess::handleTermination() const {
    return m_state->handleTermination;
}

void LogProcess::setHandleTermination(InputProvider::TerminationHandler handler) {
    m_state->handleTermination = std::move(handler);
}

const InputProvider::ConnectedHandler &LogProcess::handleConnected() const {
    return m_state->handleConnected;
}

void LogProcess::setHandleConnected(InputProvider::ConnectedHandler handler) {
    m_state->handleConnected = std::move(handler);
}

QString LogProcess::decodeText(std::string_view bytes) {
    if (simdjson::validate_utf8(bytes.data(), bytes.size())) {
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    return QLatin1Char('<') + ByteCountFormatter::memoryString(qint64(bytes.size())) +
           QStringLiteral(" of non-utf8 data>");
}

void LogProcess::appendText(std::string_view bytes, std::string &text) {
    if (simdjson::validate_utf8(bytes.data(), bytes.size())) {
        text.append(bytes);
        return;
    }
    text += '<';
    text += ByteCountFormatter::memoryString(qint64(bytes.size())).toStdString();
    text += " of non-utf8 data>";
}

QString LogProcess::errorText(std::string_view bytes) {
    const QString text = decodeText(bytes);
    // Characters as a reader counts them: an accent or an emoji sequence is one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype cut = -1;
    while (graphemes.toNextBoundary() >= 0) {
        ++count;
        if (count == kErrorTextLimit) {
            cut = graphemes.position();
        } else if (count > kErrorTextLimit) {
            return text.left(cut) + QStringLiteral("...");
        }
    }
    return text;
}
