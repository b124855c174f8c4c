#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include <boost/log/core.hpp>

#include "base/archive/persistence.h"

namespace fuzz {

// Records of expected errors would only slow the search down.
inline void quietLogging() {
    static bool const done = [] {
        boost::log::core::get()->set_logging_enabled(false);
        return true;
    }();
    (void)done;
}

// Stores the object, loads the document and compares the two documents:
// whatever was read must be written as a document that loads back unchanged.
template <typename T>
void assertLoadsBack(T const& a_object) {
    std::ostringstream written;
    base::persistence::saveToStream(a_object, written);
    T loaded;
    try {
        std::istringstream stream(written.str());
        base::persistence::loadFromStream(stream, loaded);
    } catch (std::exception const& exception) {
        std::fprintf(stderr, "a written document does not load back: %s\n%s\n", exception.what(),
                     written.str().c_str());
        std::abort();
    }
    std::ostringstream rewritten;
    base::persistence::saveToStream(loaded, rewritten);
    if (rewritten.str() != written.str()) {
        std::fprintf(stderr, "a written document loads back changed:\n%s\n%s\n", written.str().c_str(),
                     rewritten.str().c_str());
        std::abort();
    }
}

}  // namespace fuzz
