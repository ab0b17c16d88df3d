#pragma once

#include "storage/alert.h"

#include <functional>

/// Shows one alert modally for the alert queue; the shell implements it with a dialog, tests
/// with a fake. GUI thread.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    /// Shows `alert` and, once the user has answered, calls `done` exactly once with the index
    /// of the pressed button (0 the first, left to right), or -1 when the alert was closed
    /// without one. `done` may be called before `present` returns (a modal dialog) or later.
    virtual void present(const Alert &alert, std::function<void(int button)> done) = 0;
};
