#pragma once

#include <string_view>

/// The signpost part of a system-log record, decoded from the same line as its LogMessage.
/// The texts are valid until the decoder's next decode.
struct SignpostMessage {
    std::string_view signpostType;
    std::string_view signpostName;
    std::string_view timestamp;
};
