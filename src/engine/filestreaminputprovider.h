#pragma once

#include "engine/inputprovider.h"
#include "engine/loginputconfiguration.h"
#include "engine/logprocess.h"

#include <QStringList>

/// The log source of a text file: runs `tail -F` on the path and delivers every non-empty
/// line, unchanged (bytes that are not UTF-8 as a placeholder text). Owned by one window
/// controller; GUI thread. The file chooser is LogFilePicker::selectFile() in the shell.
class FileStreamInputProvider final : public InputProvider {
public:
    explicit FileStreamInputProvider(LogInputConfiguration configuration);

    /// The arguments after "/usr/bin/env" for a path.
    static QStringList arguments(const QString &path);

    const LogInputConfiguration &configuration() const { return m_configuration; }
    /// The child behind the source; for tests, which point it at fake programs.
    LogProcess &process() { return m_process; }

    void run() override { m_process.run(arguments(m_configuration.appName)); }
    void stop() override { m_process.stop(); }
    bool isRunning() const override { return m_process.isRunning(); }

    const OutputHandler &handleOutput() const override { return m_process.handleOutput(); }
    void setHandleOutput(OutputHandler handler) override {
        m_process.setHandleOutput(std::move(handler));
    }
    const ErrorHandler &handleError() const override { return m_process.handleError(); }
    void setHandleError(ErrorHandler handler) override {
        m_process.setHandleError(std::move(handler));
    }
    const TerminationHandler &handleTermination() const override {
        return m_process.handleTermination();
    }
    void setHandleTermination(TerminationHandler handler) override {
        m_process.setHandleTermination(std::move(handler));
    }
    const ConnectedHandler &handleConnected() const override { return m_process.handleConnected(); }
    void setHandleConnected(ConnectedHandler handler) override {
        m_process.setHandleConnected(std::move(handler));
    }

private:
    const LogInputConfiguration m_configuration;
    LogProcess m_process;
};
