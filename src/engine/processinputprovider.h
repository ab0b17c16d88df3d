#pragma once

#include "engine/inputprovider.h"
#include "engine/loginputconfiguration.h"
#include "engine/logprocess.h"

/// What every log source that runs a child shares: its configuration and its one LogProcess,
/// which holds the callbacks. Subclasses say which child to start and how lines decode.
/// Owned by one window controller; GUI thread.
class ProcessInputProvider : public InputProvider {
public:
    const LogInputConfiguration &configuration() const { return m_configuration; }
    /// The child behind the source; for tests, which point it at fake programs.
    LogProcess &process() { return m_process; }

    void stop() override { m_process.stop(); }
    bool isRunning() const override { return m_process.isRunning(); }

    const OutputHandler &handleOutput() const override { return m_process.handleOutput(); }
    void setHandleOutput(OutputHandler handler) override {
        m_process.setHandleOutput(std::move(handler));
    }
    void setHandleOutputUtf8(Utf8OutputHandler handler) override {
        m_process.setHandleOutputUtf8(std::move(handler));
    }
    void setHandleOutputAhead(Utf8AheadOutputHandler handler,
                              std::shared_ptr<MatchAhead::Latest> latest) override {
        m_process.setHandleOutputAhead(std::move(handler), std::move(latest));
    }
    void setHandleDelivered(DeliveredHandler handler) override {
        m_process.setHandleDelivered(std::move(handler));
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

protected:
    ProcessInputProvider(LogInputConfiguration configuration, LogProcess::DecoderFactory decoders)
        : m_configuration(std::move(configuration))
        , m_process(std::move(decoders)) {}

private:
    const LogInputConfiguration m_configuration;
    LogProcess m_process;
};
