#pragma once

#include "base/core/Logger.h"

namespace calvora {

// The workbench's logger, channel "calvora"; made on the first call, also
// when two threads make that call at once.
inline base::log::Logger& getLogger() {
    static base::log::Logger logger(boost::log::keywords::channel = "calvora");
    return logger;
}

}  // namespace calvora
