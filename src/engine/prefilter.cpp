#include "engine/prefilter.h"

#ifdef QUORBEL_HAVE_HYPERSCAN
#include <QByteArray>

#include <dlfcn.h>
#include <hs.h>
#include <mutex>
#include <optional>
#endif

#include <cstdlib>
#include <string>

#ifdef QUORBEL_HAVE_HYPERSCAN

namespace {

// Hyperscan's library is loaded when the first database is built, on the thread that builds
// it: linked into quorbel it would be loaded before every first window, also for the windows
// that never have tiles enough for a prefilter. Without it (or on a processor it does not
// support) there is no prefilter, and every pattern is tried on every line.
struct Hyperscan {
    decltype(&hs_valid_platform) validPlatform = nullptr;
    decltype(&hs_expression_info) expressionInfo = nullptr;
    decltype(&hs_free_compile_error) freeCompileError = nullptr;
    decltype(&hs_compile_multi) compileMulti = nullptr;
    decltype(&hs_alloc_scratch) allocScratch = nullptr;
    decltype(&hs_free_scratch) freeScratch = nullptr;
    decltype(&hs_free_database) freeDatabase = nullptr;
    decltype(&hs_scan) scan = nullptr;
};

template <typename Function>
bool resolve(void *library, const char *name, Function *function) {
    *function = reinterpret_cast<Function>(::dlsym(library, name));
    return *function != nullptr;
}

// The loaded library's functions, or null. Once loaded it stays for the rest of the process;
// a failed load is tried again by the next build.
const Hyperscan *hyperscan() {
    static std::mutex mutex;
    static std::optional<Hyperscan> loaded;
    const std::lock_guard lock(mutex);
    if (loaded) {
        return &*loaded;
    }
    const QByteArray overridden = qgetenv("QUORBEL_HYPERSCAN_LIBRARY");
    void *library =
        ::dlopen(overridden.isEmpty() ? QUORBEL_HYPERSCAN_LIBRARY : overridden.constData(),
                 RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return nullptr;
    }
    Hyperscan found;
    const bool complete = resolve(library, "hs_valid_platform", &found.validPlatform) &&
                          resolve(library, "hs_expression_info", &found.expressionInfo) &&
                          resolve(library, "hs_free_compile_error", &found.freeCompileError) &&
                          resolve(library, "hs_compile_multi", &found.compileMulti) &&
                          resolve(library, "hs_alloc_scratch", &found.allocScratch) &&
                          resolve(library, "hs_free_scratch", &found.freeScratch) &&
                          resolve(library, "hs_free_database", &found.freeDatabase) &&
                          resolve(library, "hs_scan", &found.scan);
    if (!complete || found.validPlatform() != HS_SUCCESS) {
        ::dlclose(library);
        return nullptr;
    }
    loaded = found;
    return &*loaded;
}

} // namespace

struct Prefilter::Database {
    const Hyperscan *api = nullptr;
    hs_database_t *database = nullptr;
    hs_scratch_t *scratch = nullptr;
    ~Database() {
        api->freeScratch(scratch);
        api->freeDatabase(database);
    }
};

namespace {

// Lines reach the database only when they are plain ASCII, and patterns only when they are
// ASCII too (see mayCompile), so byte semantics give the same answers as PCRE2's UTF mode with
// Unicode properties, at a fraction of the cost. One report per pattern and line is enough.
constexpr unsigned kFlags =
    HS_FLAG_PREFILTER | HS_FLAG_CASELESS | HS_FLAG_SINGLEMATCH | HS_FLAG_ALLOWEMPTY;

// Whether the pattern refers back to what a group captured (\1 to \9, \g, \k, (?P=name)).
// Hyperscan's prefilter mode only approximates a back-reference, and the approximation can
// rule out a line that PCRE2 matches: a reference under another case rule than its group
// ("((?-i:a))\1" matches "aA"). Read with a backslash pair as one literal, and over-cautious
// inside \Q…\E and classes, where it only costs a pattern its prefilter.
bool refersBack(const std::string &pattern) {
    if (pattern.find("(?P=") != std::string::npos) {
        return true;
    }
    for (std::size_t i = pattern.find('\\'); i != std::string::npos && i + 1 < pattern.size();
         i = pattern.find('\\', i + 2)) {
        const char next = pattern[i + 1];
        if ((next >= '1' && next <= '9') || next == 'g' || next == 'k') {
            return true;
        }
    }
    return false;
}

// A pattern that could match an ASCII character through Unicode case folding (the Kelvin sign
// matches "k"), that names code points beyond ASCII or that refers back to a group is left to
// PCRE2 alone.
bool mayCompile(const std::string &pattern) {
    for (const char c : pattern) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    for (const char *escape : {"\\x{", "\\o{", "\\N{", "\\p", "\\P", "\\X", "\\C"}) {
        if (pattern.find(escape) != std::string::npos) {
            return false;
        }
    }
    return !refersBack(pattern);
}

int onMatch(unsigned int id, unsigned long long, unsigned long long, unsigned int, void *context) {
    static_cast<std::vector<unsigned> *>(context)->push_back(id);
    return 0;
}

} // namespace

bool Prefilter::isAvailable() {
    return hyperscan() != nullptr;
}

std::shared_ptr<Prefilter> Prefilter::build(const QStringList &patterns) {
    const Hyperscan *api = patterns.isEmpty() ? nullptr : hyperscan();
    if (!api) {
        return nullptr;
    }
    std::shared_ptr<Prefilter> prefilter(new Prefilter);
    prefilter->m_patterns = patterns;
    prefilter->m_accepted.assign(std::size_t(patterns.size()), false);

    std::vector<std::string> texts;
    texts.reserve(std::size_t(patterns.size()));
    for (const QString &pattern : patterns) {
        texts.push_back(pattern.toStdString());
    }
    std::vector<unsigned> candidates;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!mayCompile(texts[i])) {
            continue;
        }
        hs_expr_info_t *info = nullptr;
        hs_compile_error_t *error = nullptr;
        if (api->expressionInfo(texts[i].c_str(), kFlags, &info, &error) == HS_SUCCESS) {
            candidates.push_back(unsigned(i));
        }
        std::free(info);
        api->freeCompileError(error);
    }
    // A pattern that passes the check may still be refused by the whole compile, which names
    // it; it is dropped and the rest compiled again.
    while (!candidates.empty()) {
        std::vector<const char *> expressions;
        expressions.reserve(candidates.size());
        std::vector<unsigned> flags(candidates.size(), kFlags);
        for (const unsigned id : candidates) {
            expressions.push_back(texts[id].c_str());
        }
        hs_database_t *database = nullptr;
        hs_compile_error_t *error = nullptr;
        const hs_error_t status = api->compileMulti(expressions.data(), flags.data(),
                                                    candidates.data(), unsigned(candidates.size()),
                                                    HS_MODE_BLOCK, nullptr, &database, &error);
        if (status == HS_SUCCESS) {
            auto owned = std::make_unique<Database>();
            owned->api = api;
            owned->database = database;
            if (api->allocScratch(database, &owned->scratch) != HS_SUCCESS) {
                return nullptr;
            }
            for (const unsigned id : candidates) {
                prefilter->m_accepted[id] = true;
            }
            prefilter->m_database = std::move(owned);
            return prefilter;
        }
        const int refused = error ? error->expression : -1;
        api->freeCompileError(error);
        if (refused < 0 || std::size_t(refused) >= candidates.size()) {
            return nullptr;
        }
        candidates.erase(candidates.begin() + refused);
    }
    return nullptr;
}

Prefilter::~Prefilter() = default;

bool Prefilter::scan(std::string_view line, std::vector<unsigned> &candidates) const {
    return m_database->api->scan(m_database->database, line.data(), unsigned(line.size()), 0,
                                 m_database->scratch, onMatch, &candidates) == HS_SUCCESS;
}

#else

struct Prefilter::Database {};

bool Prefilter::isAvailable() {
    return false;
}

std::shared_ptr<Prefilter> Prefilter::build(const QStringList &) {
    return nullptr;
}

Prefilter::~Prefilter() = default;

bool Prefilter::scan(std::string_view, std::vector<unsigned> &) const {
    return false;
}

#endif
