/*
 * Sorts a caught exception into refusal or internal error and writes the record due to it.
 * logFailure makes the choice by isRefusal, which looks only at the exception's dynamic type, and
 * hands over to logRefusal or logInternalError.
 */
#include "calvora/refusals.h"

#include <new>
#include <stdexcept>

#include "base/core/AssertionFailedException.h"
#include "base/core/Logger.h"
#include "base/core/stringtools.h"
#include "calvora/Logging.h"
#include "calvora/OutOfMemory.h"

namespace calvora {

bool isRefusal(std::exception const& a_exception) noexcept {
    return dynamic_cast<std::runtime_error const*>(&a_exception) != nullptr &&
           dynamic_cast<base::AssertionFailedException const*>(&a_exception) == nullptr;
}

void logRefusal(std::string const& a_text) {
    BASE_LOG(getLogger(), error) << base::stringtools::oneLine(a_text);
}

void logInternalError(std::exception const& a_exception) {
    // Tested before std::bad_alloc, since this type carries the stack trace of the failed
    // allocation; the plain case below gets its record from writeExceptionRecord.
    if (auto const* const outOfMemory = dynamic_cast<OutOfMemory const*>(&a_exception)) {
        BASE_LOG(getLogger(), error) << "Exception thrown: " << outOfMemory->what() << '\n'
                                     << outOfMemory->getStackTrace();
    } else if (dynamic_cast<std::bad_alloc const*>(&a_exception) != nullptr) {
        base::log::writeExceptionRecord(getLogger(), a_exception);
    }
}

void logFailure(std::exception const& a_exception) {
    if (isRefusal(a_exception)) {
        logRefusal(a_exception.what());
    } else {
        logInternalError(a_exception);
    }
}

}  // namespace calvora
