#pragma once

class QProcessEnvironment;

/// Where the libraries look for the session bus. Where no session bus runs and none can be
/// started, asking for one makes libdbus fork the process to run a dbus-launch that is not
/// there; the main thread then waits while the kernel copies its page tables and takes a fault
/// on the first write to each page it had. Menus and the accessibility bridge ask at start-up.
class SessionBusAddress final {
public:
    /// Whether a session bus can be reached under `environment`: its address is given, the
    /// user's bus socket ($XDG_RUNTIME_DIR/bus) is there, or dbus-launch is on the path to
    /// start one.
    static bool reachable(const QProcessEnvironment &environment);

    /// Sets DBUS_SESSION_BUS_ADDRESS to "disabled:" where no session bus can be reached, so
    /// that asking for one fails at once; true when it did. It changes the environment, so it
    /// runs before any thread.
    static bool disableWhereUnreachable();
};
