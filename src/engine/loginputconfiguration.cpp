/*
 * Resolves a log source's general preferences on demand.
 */
#include "engine/loginputconfiguration.h"

#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"

// Nothing is cached here, so each call asks a non-null store again.
GeneralPreferences LogInputConfiguration::currentPreferences() const {
    return preferences != nullptr ? preferences->general() : GeneralPreferences{};
}
