// A small stand-in child for the log source tests. The first argument names what it does;
// started under the name "log" (through a link) it plays the system `log` tool instead.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

void put(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::_Exit(3);
        }
        bytes.remove_prefix(std::size_t(n));
    }
}

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

[[noreturn]] void waitForever() {
    for (;;) {
        ::pause();
    }
}

std::string env(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

// `log stream …`: records its arguments, replays a file of lines or writes many records,
// then exits 0 or stays until a signal.
int fakeLog(int argc, char **argv) {
    if (const std::string argsFile = env("FAKE_LOG_ARGS"); !argsFile.empty()) {
        std::ofstream out(argsFile, std::ios::binary);
        for (int i = 1; i < argc; ++i) {
            out << argv[i] << '\n';
        }
    }
    if (const std::string lines = env("FAKE_LOG_OUTPUT"); !lines.empty()) {
        std::ifstream in(lines, std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        put(1, all);
    }
    if (const std::string records = env("FAKE_LOG_RECORDS"); !records.empty()) {
        const long count = std::strtol(records.c_str(), nullptr, 10);
        std::string batch;
        for (long i = 0; i < count; ++i) {
            batch += R"({"eventType":"logEvent","eventMessage":"Temperature: )" +
                     std::to_string(i % 100) +
                     R"(","subsystem":"org.example.bench","category":"sensor",)"
                     R"("timestamp":"2026-12-19 03:41:35.123456+0000","processID":4242,)"
                     R"("processImagePath":"/usr/bin/bench-app","formatString":"%s"})"
                     "\n";
            if (batch.size() > 60000) {
                put(1, batch);
                batch.clear();
            }
        }
        put(1, batch);
    }
    if (!env("FAKE_LOG_STAY").empty()) {
        waitForever();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string_view self = argv[0];
    if (self == "log" || self.ends_with("/log")) {
        return fakeLog(argc, argv);
    }
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "split") {
        // A line cut between two writes, and a two-byte character cut in the middle.
        put(1, "first\nTemp: 4");
        pause(150);
        put(1, "2\nCaf\xC3");
        pause(150);
        put(1, "\xA9\r\n\nlast\n");
        return 0;
    }
    if (mode == "writes") {
        // Each further argument, in hexadecimal, is one write, a pause apart: any bytes at
        // all, cut where the test wants them cut.
        for (int i = 2; i < argc; ++i) {
            std::string bytes;
            for (const char *hex = argv[i]; hex[0] != 0 && hex[1] != 0; hex += 2) {
                bytes += char(std::stoi(std::string(hex, 2), nullptr, 16));
            }
            put(1, bytes);
            pause(100);
        }
        return 0;
    }
    if (mode == "lines") {
        // Numbered lines, each its own write and none waiting for the last, then the end at
        // once: many reads that do not fill their room, the last of them racing the exit.
        const int lines = argc > 2 ? std::atoi(argv[2]) : 1000;
        for (int i = 0; i < lines; ++i) {
            put(1, "line " + std::to_string(i) + "\n");
        }
        return 0;
    }
    if (mode == "nofinalnewline") {
        put(1, "one\ntwo");
        return 0;
    }
    if (mode == "nonutf8") {
        put(1, "good\n\xFF\xFE bad\nalso good\n");
        return 0;
    }
    if (mode == "stderr150") {
        std::string text;
        for (int i = 0; i < 150; ++i) {
            text += char('a' + i % 26);
        }
        put(2, text);
        pause(200);
        put(2, "second chunk\n");
        pause(100);
        put(1, "after errors\n");
        return 0;
    }
    if (mode == "stderrflood") {
        // Far more than a pipe holds, then one line on standard output.
        const std::string chunk(4096, 'w');
        for (int i = 0; i < 256; ++i) {
            put(2, chunk);
        }
        put(1, "still streaming\n");
        return 0;
    }
    if (mode == "exit") {
        return argc > 2 ? std::atoi(argv[2]) : 0;
    }
    if (mode == "flood") {
        // As fast as the pipe takes them: numbered lines of 100 bytes, then the end.
        const int lines = argc > 2 ? std::atoi(argv[2]) : 100000;
        std::string chunk;
        for (int i = 0; i < lines; ++i) {
            std::string line = "line " + std::to_string(i) + ' ';
            line.resize(99, 'x');
            chunk += line;
            chunk += '\n';
            if (chunk.size() >= 64 * 1024) {
                put(1, chunk);
                chunk.clear();
            }
        }
        put(1, chunk);
        if (argc > 3 && std::string_view(argv[3]) == "stay") {
            waitForever();
        }
        return 0;
    }
    if (mode == "stay") {
        put(1, "ready\n");
        waitForever();
    }
    if (mode == "ignoreterm") {
        std::signal(SIGINT, SIG_IGN);
        std::signal(SIGTERM, SIG_IGN);
        put(1, "pid " + std::to_string(::getpid()) + "\n");
        for (int i = 0;; ++i) {
            pause(50);
            put(1, "tick\n");
        }
    }
    if (mode == "fds") {
        // Every descriptor above standard error that the child was given.
        std::string open;
        if (DIR *dir = ::opendir("/proc/self/fd")) {
            const int own = ::dirfd(dir);
            while (const dirent *entry = ::readdir(dir)) {
                const int fd = std::atoi(entry->d_name);
                if (entry->d_name[0] != '.' && fd > 2 && fd != own) {
                    open += std::to_string(fd) + " ";
                }
            }
            ::closedir(dir);
        }
        put(1, "fds:" + open + "\n");
        return 0;
    }
    if (mode == "path") {
        put(1, "PATH=" + env("PATH") + "\n");
        return 0;
    }
    std::fprintf(stderr, "fake_child: unknown mode\n");
    return 2;
}
