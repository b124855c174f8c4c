#pragma once

#include "base/Logging.h"

namespace dorvan {

// The program's logger, channel "dorvan".
inline base::log::Logger& getLogger() {
    static base::log::Logger logger(boost::log::keywords::channel = "dorvan");
    return logger;
}

// The version text the program prints.
inline char const* versionText() { return "1.15.0"; }

}  // namespace dorvan
