/*
 * Saves encoded layouts on a single background thread. Submitting moves the job into the pool,
 * where the write runs; a false result posts the job's failure callback to the main queue.
 */
#include "engine/windowfilewriter.h"

#include "platform/mainqueue.h"
#include "storage/appfilesystem.h"
#include "storage/atomicfile.h"
#include "storage/settingsfiles.h"

#include <QFileInfo>
#include <QThreadPool>

#include <atomic>

namespace {

// One thread, so two saves of the same window can never land out of order.
QThreadPool &pool() {
    // The pool is created on first use and not deleted, so no destructor waits for queued saves at
    // exit; waitForDone does that.
    static QThreadPool *instance = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *instance;
}

std::atomic<int> written = 0;

} // namespace

void WindowFileWriter::submit(Job job) {
    pool().start([job = std::move(job)]() mutable {
        if (!write(job) && job.onFailure) {
            MainQueue::post(std::move(job.onFailure));
        }
    });
}

bool WindowFileWriter::waitForDone(int msecs) {
    return pool().waitForDone(msecs);
}

bool WindowFileWriter::write(const Job &job) {
    const AppFileSystem fileSystem;
    const auto path =
        fileSystem.path(AppFileSystem::fileName(job.processName), AppFileSystem::Folder::persisted);
    if (!path) {
        return false;
    }
    // With no file in place there is nothing to move, and the write goes ahead.
    if (job.moveAsideFirst && QFileInfo::exists(*path) &&
        SettingsFiles::moveAside(*path).isEmpty()) {
        return false;
    }
    if (!AtomicFile::write(*path, job.bytes)) {
        return false;
    }
    ++written;
    return true;
}

int WindowFileWriter::writeCount() {
    return written;
}
