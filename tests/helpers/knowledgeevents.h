#pragma once

// Test support: the articles the knowledge base reported as read to the usage log.

#include "storage/eventlog.h"

#include <QStringList>

// The file of every knowledge-base event logged from position `from` on.
inline QStringList trackedFiles(qsizetype from) {
    QStringList files;
    const auto &log = EventLog::shared().log();
    for (qsizetype i = from; i < log.size(); ++i) {
        if (log.at(i).kind.type == EventLog::Event::Kind::Type::knowledgeBase) {
            files.append(log.at(i).kind.file);
        }
    }
    return files;
}
