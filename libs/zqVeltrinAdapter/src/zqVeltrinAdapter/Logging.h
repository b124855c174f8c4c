#pragma once

#include "base/core/Logger.h"

namespace zqVeltrinAdapter {

// The adapter's logger, channel "zqVeltrinAdapter".
inline base::log::Logger& getLogger() {
    static base::log::Logger logger(boost::log::keywords::channel = "zqVeltrinAdapter");
    return logger;
}

}  // namespace zqVeltrinAdapter
