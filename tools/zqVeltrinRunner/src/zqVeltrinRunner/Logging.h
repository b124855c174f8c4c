#pragma once

#include "base/Logging.h"

namespace zqVeltrinRunner {

// The program's logger, channel "zqVeltrinRunner".
inline base::log::Logger& getLogger() {
    static base::log::Logger logger(boost::log::keywords::channel = "zqVeltrinRunner");
    return logger;
}

inline char const* versionText() { return "1.15.0"; }

}  // namespace zqVeltrinRunner
