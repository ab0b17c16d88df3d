#pragma once

#include <QString>

/// Writes byte counts the way the desktop's byte-count formatter does in its memory style
/// (binary units: "1 byte", "512 bytes", "3 KB", "1.5 MB", "2.25 GB", "Zero KB"). Stateless.
class ByteCountFormatter final {
public:
    static QString memoryString(qint64 bytes);

    ByteCountFormatter() = delete;
};
