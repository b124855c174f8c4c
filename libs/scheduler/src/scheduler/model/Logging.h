#pragma once

#include "base/core/Logger.h"

namespace scheduler {

// The library's logger, channel "scheduler".
inline base::log::Logger& getLogger() {
    static base::log::Logger logger(boost::log::keywords::channel = "scheduler");
    return logger;
}

}  // namespace scheduler
