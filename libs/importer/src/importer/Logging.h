#pragma once

#include "base/core/Logger.h"

namespace importer {

// The library's logger, channel "importer".
inline base::log::Logger& getLogger() {
    static base::log::Logger logger(boost::log::keywords::channel = "importer");
    return logger;
}

}  // namespace importer
