#pragma once

#include "base/core/Logger.h"

namespace drawer {

// The library's logger, channel "drawer".
inline base::log::Logger& getLogger() {
    static base::log::Logger logger(boost::log::keywords::channel = "drawer");
    return logger;
}

}  // namespace drawer
