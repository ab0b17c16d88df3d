#pragma once

#include <cstdint>
#include <string_view>

/// One record of the system-log stream, decoded from one JSON line. The texts point into the
/// decoder's buffer and are valid until its next decode. A value of one reader thread.
struct LogMessage {
    std::string_view eventType;
    std::string_view eventMessage;
    std::string_view subsystem;
    std::string_view category;
    std::string_view timestamp;
    std::uint64_t processID = 0;
    std::string_view processImagePath;

    bool isSignpost() const { return eventType == "signpostEvent"; }
};
