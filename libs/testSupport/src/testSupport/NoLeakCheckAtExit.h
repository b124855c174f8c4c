#pragma once

#include <memory>

#include "testSupport/ScopedEnvironmentVariable.h"

namespace testSupport {

// While it lives, the programs that the test starts skip AddressSanitizer's
// leak check at their exit: on a loaded core (LoadedCore) the check takes
// many seconds after the program is done, in which its stop watch sees it
// make no progress. Does nothing in other builds. Ends before anything that
// changed the environment after it was made.
class NoLeakCheckAtExit {
public:
    NoLeakCheckAtExit();
    ~NoLeakCheckAtExit();
    NoLeakCheckAtExit(NoLeakCheckAtExit const&) = delete;
    NoLeakCheckAtExit& operator=(NoLeakCheckAtExit const&) = delete;

private:
    std::unique_ptr<ScopedEnvironmentVariable> m_options;
};

}  // namespace testSupport
