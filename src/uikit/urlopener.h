#pragma once

#include <QUrl>

#include <concepts>
#include <functional>
#include <utility>

/// Hands a page or a mail link outside quorbel: to the desktop's handler
/// (`QDesktopServices::openUrl`) unless it was made from another handler, as tests do to see
/// what would open. Our own "vexmoor:" windows are not opened this way: `TileApp::openUrl`
/// routes those inside the process. A small value; GUI thread.
class UrlOpener final {
public:
    using Handler = std::function<void(const QUrl &url)>;

    /// The desktop's handler.
    UrlOpener() = default;
    /// `handler` in place of the desktop's; an empty one leaves the desktop's. Not explicit,
    /// so a test's fake is a plain lambda where an opener is asked for.
    template <typename F>
    requires(!std::same_as<F, UrlOpener> && std::constructible_from<Handler, F>)
        UrlOpener(F handler)
        : m_handler(std::move(handler)) {}

    void open(const QUrl &url) const;

private:
    Handler m_handler;
};
