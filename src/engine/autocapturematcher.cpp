#include "engine/autocapturematcher.h"

#include "engine/allowedheadlinecharacters.h"
#include "engine/capturegroups.h"
#include "engine/literalfilter.h"
#include "storage/generalpreferences.h"
#include "storage/preferencesmodel.h"

#include <algorithm>
#include <cstring>

namespace {

bool holds(std::string_view text, const std::string &literal, const std::string &required) {
    const bool all = std::all_of(required.begin(), required.end(), [text](char c) {
        return std::memchr(text.data(), c, text.size()) != nullptr;
    });
    return all &&
           (literal.empty() || ::memmem(text.data(), text.size(), literal.data(), literal.size()));
}

// The characters in the order they are looked for: punctuation and capitals, which few log
// lines hold, before small letters, which most do.
std::string rarestFirst(std::string characters) {
    const auto rank = [](char c) {
        return c >= 'a' && c <= 'z' ? 2 : c >= 'A' && c <= 'Z' ? 1 : 0;
    };
    std::stable_sort(characters.begin(), characters.end(),
                     [&](char a, char b) { return rank(a) < rank(b); });
    return characters;
}

} // namespace

AutoCaptureMatcher::AutoCaptureMatcher(QObject *parent)
    : QObject(parent) {}

AutoCaptureMatcher::~AutoCaptureMatcher() = default;

void AutoCaptureMatcher::setPreferences(PreferencesModel *preferences) {
    m_preferences = preferences;
    forget();
    disconnect(m_subscription);
    if (m_preferences) {
        // Sent for every published write, the apps and the groups among them.
        m_subscription = connect(m_preferences, &PreferencesModel::objectWillChange, this,
                                 &AutoCaptureMatcher::forget);
    }
}

void AutoCaptureMatcher::setProcessName(const QString &name) {
    m_processName = name;
    forget();
}

void AutoCaptureMatcher::forget() {
    m_groups.reset();
}

const AutoCaptureMatcher::Groups &AutoCaptureMatcher::gather() {
    auto groups = std::make_shared<Groups>();
    if (m_preferences && !m_processName.isNull()) {
        const auto &index = m_preferences->appsIndex();
        const auto it = index.constFind(m_processName);
        // An app without settings gets automatic tiles.
        const bool allowed = it == index.cend() || it->useAutoCaptureGroups;
        const GeneralPreferences general = m_preferences->generalStorage();
        groups->maximumColumns = general.maximumColumns;
        groups->maximumRows = general.maximumRows;
        groups->ignoredHeadlines = general.ignoredAutoCaptureHeadlines;
        // The signpost group first, then the text groups.
        QList<AutoCaptureGroup> all{CaptureGroups::signpost()};
        all.append(m_preferences->autoCapture());
        for (const AutoCaptureGroup &group : std::as_const(all)) {
            if (!allowed || !group.isEnabled) {
                continue;
            }
            // A pattern that does not compile is left out, without a message, until the
            // preferences change: compiling the same text again would fail the same way.
            if (const Regex *regex = compiled(group.regex)) {
                groups->enabled.push_back(
                    {group, regex, LiteralFilter::leadingLiteral(group.regex),
                     rarestFirst(LiteralFilter::requiredCharacters(group.regex))});
            }
        }
        groups->active = !groups->enabled.empty();
    }
    m_groups = std::move(groups);
    return *m_groups;
}

const Regex *AutoCaptureMatcher::compiled(const QString &pattern) {
    if (const auto it = m_regexCache.find(pattern); it != m_regexCache.end()) {
        return &it->second;
    }
    Regex regex = Regex::compile(pattern, Regex::CaseSensitivity::Sensitive);
    if (!regex.isValid()) {
        return nullptr;
    }
    return &m_regexCache.emplace(pattern, std::move(regex)).first->second;
}

std::vector<AutoCaptureMatcher::Proposal> AutoCaptureMatcher::propose(std::string_view text) {
    std::vector<Proposal> proposals;
    const Groups &groups = gathered();
    // The groups stay as gathered for the whole text: held from the first group that matches
    // on, since only what follows a match could lead elsewhere. Telling the others apart runs
    // nothing but the patterns, and a count touched for every text costs more than they do.
    std::shared_ptr<const Groups> held;
    for (const auto &[group, regex, literal, required] : groups.enabled) {
        // Most texts match no group: they are told apart without building a match, most
        // cheaply by what a match would hold (with case, as groups are matched).
        if (!holds(text, literal, required) || !regex->find(text, 0).matched) {
            continue;
        }
        if (!held) {
            held = m_groups;
        }
        const auto match = regex->match(text);
        if (!match) {
            continue;
        }
        auto heading = CaptureGroups::headingPattern(group, *match);
        if (!heading) {
            continue;
        }
        auto &[pattern, headline] = *heading;
        if (groups.ignoredHeadlines.contains(headline) ||
            !AllowedHeadlineCharacters::allows(headline)) {
            continue;
        }
        proposals.push_back(
            {group, CaptureMatch::from(*match), std::move(pattern), std::move(headline)});
    }
    return proposals;
}
