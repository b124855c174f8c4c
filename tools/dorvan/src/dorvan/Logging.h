#pragma once

#include "base/core/Logger.h"

namespace dorvan {

// The program's logger, channel "dorvan".
inline base::log::Logger& getLogger() {
    static base::log::Logger logger(boost::log::keywords::channel = "dorvan");
    return logger;
}

// The version text the program prints: the project's version, set by the build.
inline char const* versionText() { return CALVORA_VERSION; }

}  // namespace dorvan
