/*
 * Copies a match so it can outlive the searched text, and lends it back as a view.
 */
#include "engine/capturematch.h"

CaptureMatch CaptureMatch::from(const Regex::Match &match) {
    CaptureMatch owned;
    owned.subject = QByteArray(match.subject.data(), qsizetype(match.subject.size()));
    // The offsets stay right because the whole subject was copied from its first byte.
    owned.groups = match.groups;
    return owned;
}

Regex::Match CaptureMatch::view() const {
    Regex::Match match;
    match.groups = groups;
    match.subject = std::string_view(subject.constData(), std::size_t(subject.size()));
    return match;
}
