/*
 * Holds the process-wide time display flag and announces each setting of it.
 */
#include "calvora/GlobalConfiguration.h"

namespace calvora {

GlobalConfiguration& GlobalConfiguration::instance() {
    static GlobalConfiguration configuration;
    return configuration;
}

void GlobalConfiguration::setUseRawSeconds(bool a_useRawSeconds) {
    // Stored before the signal, so directly connected slots read the new value.
    m_useRawSeconds = a_useRawSeconds;
    emit useRawSecondsToggled(a_useRawSeconds);
}

}  // namespace calvora
