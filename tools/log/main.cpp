// `log stream …` for Linux: follows the systemd journal and writes one JSON object per line
// for every new entry of the named process. With QUORBEL_LOG_FIXTURE naming a file of
// journal-export JSON (journalctl -o json), it reads the entries from there instead and
// exits at its end. SIGINT and SIGTERM end it with status 0 within a record, whatever the
// backlog.
#include "logarguments.h"
#include "logrecord.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <simdjson.h>
#include <string>
#include <sys/signalfd.h>
#include <systemd/sd-journal.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kUsageError = 64;

// How many journal entries may go by without a write before the signals are looked at: a
// burst of other processes' entries must not delay a requested end either.
constexpr int kEntriesPerSignalCheck = 256;

enum class Written { ok, readerGone, stopRequested };

// Whether SIGINT or SIGTERM is waiting; never blocks.
bool stopRequested(int signals) {
    pollfd fd{signals, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && fd.revents != 0;
}

// One write per record, so a reader never sees half a record from one write and the rest
// from the next unless the pipe itself splits it. Waiting for room in the pipe also watches
// the signals: a reader that has stopped reading must not keep a requested end waiting, and
// a long backlog ends at the next record.
Written writeRecord(const std::string &line, int signals) {
    std::string_view rest = line;
    while (!rest.empty()) {
        pollfd fds[2] = {{STDOUT_FILENO, POLLOUT, 0}, {signals, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Written::readerGone;
        }
        if (fds[1].revents != 0) {
            return Written::stopRequested;
        }
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Written::readerGone;
        }
        rest.remove_prefix(std::size_t(n));
    }
    return Written::ok;
}

int fail(const std::string &message) {
    std::fprintf(stderr, "log: %s\n", message.c_str());
    return 1;
}

int streamFixture(const LogArguments &arguments, const char *path, int signals) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail(std::string("cannot read the fixture ") + path);
    }
    simdjson::dom::parser parser;
    std::string text;
    int unchecked = 0;
    while (std::getline(in, text)) {
        if (++unchecked >= kEntriesPerSignalCheck) {
            unchecked = 0;
            if (stopRequested(signals)) {
                return 0;
            }
        }
        if (text.empty()) {
            continue;
        }
        simdjson::dom::object object;
        if (parser.parse(text).get(object)) {
            return fail("the fixture holds a line that is no JSON object: " + text);
        }
        std::map<std::string, std::string, std::less<>> fields;
        for (auto [key, value] : object) {
            std::string_view string;
            simdjson::dom::array array;
            if (!value.get(string)) {
                fields.emplace(std::string(key), std::string(string));
            } else if (!value.get(array) && array.size() > 0) {
                // journalctl writes a binary value as an array of byte values and a field
                // that occurs more than once as an array of its values.
                std::string bytes;
                bool numbers = true;
                for (auto element : array) {
                    uint64_t byte = 0;
                    if (element.get(byte)) {
                        numbers = false;
                        break;
                    }
                    bytes += char(byte);
                }
                if (!numbers && !array.at(0).get(string)) {
                    bytes = std::string(string);
                }
                fields.emplace(std::string(key), bytes);
            }
        }
        const FieldLookup lookup = [&fields](const char *name) -> std::optional<std::string> {
            const auto found = fields.find(std::string_view(name));
            if (found == fields.end()) {
                return std::nullopt;
            }
            return found->second;
        };
        std::uint64_t realtime = 0;
        if (const auto stamp = lookup("__REALTIME_TIMESTAMP")) {
            realtime = std::strtoull(stamp->c_str(), nullptr, 10);
        }
        if (const auto record = formatRecord(arguments, lookup, realtime)) {
            if (writeRecord(*record, signals) != Written::ok) {
                return 0; // the reader is gone, or an end was asked for
            }
        }
    }
    return 0;
}

// Whether a journal file is there at all in the places sd-journal reads, readable or not: a
// folder this user may not enter counts as holding one.
bool journalFilesExist() {
    for (const char *root : {"/run/log/journal", "/var/log/journal"}) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(root, error);
        for (const std::filesystem::recursive_directory_iterator end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() == ".journal") {
                return true;
            }
        }
        if (error == std::errc::permission_denied) {
            return true;
        }
    }
    return false;
}

int streamJournal(const LogArguments &arguments, int signals) {
    sd_journal *journal = nullptr;
    if (const int r = sd_journal_open(&journal, SD_JOURNAL_LOCAL_ONLY); r < 0) {
        return fail(std::string("cannot open the journal: ") + std::strerror(-r));
    }
    // sd-journal skips the files it may not read without a word, so a user without the
    // rights would wait for ever on a journal that looks quiet. No file open means nothing
    // can ever arrive: say why and end, so the window warns and tries again later.
    std::uint64_t usage = 0;
    if (sd_journal_get_usage(journal, &usage) < 0 || usage == 0) {
        sd_journal_close(journal);
        return fail(journalFilesExist()
                        ? "cannot read the system journal: permission denied (reading it needs "
                          "membership of the systemd-journal or adm group)"
                        : "cannot read the system journal: there is no journal file");
    }
    // New entries only: stand on the last entry there is, then move forward from it.
    sd_journal_seek_tail(journal);
    sd_journal_previous(journal);

    const FieldLookup lookup = [journal](const char *name) -> std::optional<std::string> {
        const void *data = nullptr;
        std::size_t length = 0;
        if (sd_journal_get_data(journal, name, &data, &length) < 0) {
            return std::nullopt;
        }
        const std::size_t prefix = std::strlen(name) + 1; // "NAME="
        if (length < prefix) {
            return std::nullopt;
        }
        return std::string(static_cast<const char *>(data) + prefix, length - prefix);
    };

    int unchecked = 0;
    for (;;) {
        const int r = sd_journal_next(journal);
        if (r < 0) {
            sd_journal_close(journal);
            return fail(std::string("cannot read the journal: ") + std::strerror(-r));
        }
        if (r > 0) {
            std::uint64_t realtime = 0;
            sd_journal_get_realtime_usec(journal, &realtime);
            if (const auto record = formatRecord(arguments, lookup, realtime)) {
                unchecked = 0;
                if (writeRecord(*record, signals) != Written::ok) {
                    break; // the reader is gone, or an end was asked for
                }
            } else if (++unchecked >= kEntriesPerSignalCheck) {
                unchecked = 0;
                if (stopRequested(signals)) {
                    break;
                }
            }
            continue;
        }
        const int fd = sd_journal_get_fd(journal);
        if (fd < 0) {
            sd_journal_close(journal);
            return fail(std::string("cannot watch the journal: ") + std::strerror(-fd));
        }
        std::uint64_t deadline = UINT64_MAX;
        sd_journal_get_timeout(journal, &deadline);
        int timeout = -1;
        if (deadline != UINT64_MAX) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const std::uint64_t nowUsec =
                std::uint64_t(now.tv_sec) * 1000000 + std::uint64_t(now.tv_nsec) / 1000;
            timeout = deadline > nowUsec ? int((deadline - nowUsec + 999) / 1000) : 0;
        }
        pollfd fds[2] = {{fd, short(sd_journal_get_events(journal)), 0}, {signals, POLLIN, 0}};
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR) {
            break;
        }
        if (fds[1].revents != 0) {
            break; // SIGINT or SIGTERM: a requested end
        }
        sd_journal_process(journal);
    }
    sd_journal_close(journal);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<LogArguments> arguments = LogArguments::parse(args, error);
    if (!arguments) {
        std::fprintf(stderr,
                     "log: %s\nusage: log stream [--info] [--debug] [--signpost] [--process NAME] "
                     "[--style ndjson] [--source] [--no-backtrace] "
                     "[--predicate 'subsystem == \"NAME\"']\n",
                     error.c_str());
        return kUsageError;
    }
    // SIGINT and SIGTERM are a requested end, in both modes: they are read from a descriptor
    // between records and while waiting, and end the program with status 0.
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    const int signals = signalfd(-1, &mask, SFD_CLOEXEC);
    if (signals < 0) {
        return fail(std::string("cannot watch signals: ") + std::strerror(errno));
    }
    if (const char *fixture = std::getenv("QUORBEL_LOG_FIXTURE"); fixture != nullptr && *fixture) {
        return streamFixture(*arguments, fixture, signals);
    }
    return streamJournal(*arguments, signals);
}
