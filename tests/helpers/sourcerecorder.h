/*
 * Collects what an InputProvider reports through its four callbacks and notes whether one ran off
 * the application's thread, so that a test can check both afterwards.
 */
#pragma once

// Test support: records every callback a log source makes, and finds the fake children.

#include "engine/inputprovider.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QThread>

#include <vector>

struct SourceRecorder {
    QStringList outputs;
    QStringList errors;
    std::vector<qint32> terminations;
    int connected = 0;
    bool offGuiThread = false;

    // The lambdas capture this, so the recorder must stay alive and in place while the source can
    // still call back.
    void attach(InputProvider &source) {
        source.setHandleOutput([this](const QString &text) {
            note();
            outputs << text;
        });
        source.setHandleError([this](const QString &text) {
            note();
            errors << text;
        });
        source.setHandleTermination([this](qint32 status) {
            note();
            terminations.push_back(status);
        });
        source.setHandleConnected([this] {
            note();
            ++connected;
        });
    }

    // Called first in each callback. A QCoreApplication must exist by then, because instance() is
    // dereferenced.
    void note() {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            offGuiThread = true;
        }
    }
};

inline QString buildDir() {
    return qEnvironmentVariable("QUORBEL_BUILD_DIR");
}

inline QString fakeChild() {
    return buildDir() + QStringLiteral("/tests/fake_child");
}
