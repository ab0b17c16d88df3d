#include "platform/notifications.h"

Notifications &Notifications::shared() {
    // Deliberately never destroyed: receivers may still disconnect from it during exit.
    static auto *hub = new Notifications;
    return *hub;
}
