#include "base/core/AssertionFailedException.h"

#include "base/core/AssertionChecker.h"
#include "base/core/raise.h"

namespace base {

AssertionFailedException::AssertionFailedException(const char* a_expression, const char* a_file, long a_line)
    : Exception("AssertionFailedException: " + AssertionChecker::makeString(a_expression, a_file, a_line)) {}

void AssertionFailedException::throwAssertionFailed(const char* a_expression, const char* a_file, long a_line) {
    raise<AssertionFailedException>(a_expression, a_file, a_line);
}

void AssertionFailedException::connect() {
    if (!isConnected()) {
        AssertionChecker::assertionFailed.connect(&throwAssertionFailed);
        isConnected() = true;
    }
}

void AssertionFailedException::disconnect() {
    if (isConnected()) {
        AssertionChecker::assertionFailed.disconnect(&throwAssertionFailed);
        isConnected() = false;
    }
}

bool& AssertionFailedException::isConnected() {
    static bool connected = false;
    return connected;
}

}  // namespace base
