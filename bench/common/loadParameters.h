#pragma once

#include <string>

#include "base/archive/persistence.h"
#include "base/core/DeferredExceptionLog.h"
#include "base/core/raise.h"
#include "base/text/filename.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/Parameters.h"

namespace bench {

// Loads the "Parameters" archive of a --parameters option. Values the
// scheduler would refuse are refused here, naming the file as a fault of
// loading it does, before any scheduling.
inline void loadParameters(std::string const& a_file, scheduler::Parameters& a_parameters) {
    base::persistence::loadFromFile(base::filename::fromFsString(a_file), a_parameters);
    try {
        base::DeferredExceptionLog const deferred(
            &base::DeferredExceptionLog::takes<scheduler::InvalidRequestException>);
        a_parameters.assertValid();
    } catch (scheduler::InvalidRequestException const& exception) {
        base::raise<scheduler::InvalidRequestException>("Cannot load '" + a_file + "': " + exception.what());
    }
}

}  // namespace bench
