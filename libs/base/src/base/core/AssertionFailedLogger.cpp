#include "base/core/AssertionFailedLogger.h"

#include "base/core/AssertionChecker.h"
#include "base/core/Logger.h"

namespace base {

void AssertionFailedLogger::logAssertionFailed(const char* a_expression, const char* a_file, long a_line) {
    static log::Logger lg(boost::log::keywords::channel = "assertions");
    BASE_LOG(lg, error) << AssertionChecker::makeString(a_expression, a_file, a_line);
}

void AssertionFailedLogger::connect() {
    if (!isConnected()) {
        AssertionChecker::assertionFailed.connect(&logAssertionFailed);
        isConnected() = true;
    }
}

void AssertionFailedLogger::disconnect() {
    if (isConnected()) {
        AssertionChecker::assertionFailed.disconnect(&logAssertionFailed);
        isConnected() = false;
    }
}

bool& AssertionFailedLogger::isConnected() {
    static bool connected = false;
    return connected;
}

}  // namespace base
