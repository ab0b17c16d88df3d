#pragma once

#include "engine/inputprovider.h"
#include "engine/loginputconfiguration.h"
#include "engine/logprocess.h"

#include <QStringList>

/// The log source of a named process: runs `log stream` (quorbel's stand-in over the
/// journal) and delivers the message of every record that passes the filters, or the text
/// of a signpost. Owned by one window controller; GUI thread.
class SystemLogInputProvider final : public InputProvider {
public:
    explicit SystemLogInputProvider(LogInputConfiguration configuration);

    /// The arguments after "/usr/bin/env" for this configuration.
    static QStringList arguments(const LogInputConfiguration &configuration,
                                 bool enableSignpostData);
    /// The predicate text for a subsystem: 'subsystem == "…"' with backslashes and double
    /// quotes escaped.
    static QString predicate(const QString &subsystem);

    const LogInputConfiguration &configuration() const { return m_configuration; }
    /// The child behind the source; for tests, which point it at fake programs.
    LogProcess &process() { return m_process; }

    void run() override;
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
