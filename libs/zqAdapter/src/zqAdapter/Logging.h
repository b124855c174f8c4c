#pragma once

#include "base/core/Logger.h"

namespace zqAdapter {

// The adapter's logger, channel "zqAdapter".
inline base::log::Logger& getLogger() {
    static base::log::Logger logger(boost::log::keywords::channel = "zqAdapter");
    return logger;
}

}  // namespace zqAdapter
