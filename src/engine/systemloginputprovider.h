#pragma once

#include "engine/processinputprovider.h"

#include <QStringList>

/// The log source of a named process: runs `log stream` (quorbel's stand-in over the
/// journal) and delivers the message of every record that passes the filters, or the text
/// of a signpost. Owned by one window controller; GUI thread.
class SystemLogInputProvider final : public ProcessInputProvider {
public:
    explicit SystemLogInputProvider(const LogInputConfiguration &configuration);

    /// The arguments after "/usr/bin/env" for this configuration.
    static QStringList arguments(const LogInputConfiguration &configuration,
                                 bool enableSignpostData);
    /// The predicate text for a subsystem: 'subsystem == "…"' with backslashes and double
    /// quotes escaped.
    static QString predicate(const QString &subsystem);

    void run() override;
};
