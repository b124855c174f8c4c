#pragma once

#include "base/core/Exception.h"

namespace base {

// Thrown by the throwing reaction to a failed assertion; its text is
// "AssertionFailedException: Assertion failed: ...".
class AssertionFailedException : public Exception {
public:
    AssertionFailedException(const char* a_expression, const char* a_file, long a_line);

    // The throwing slot: logs and throws out of the failed check.
    static void throwAssertionFailed(const char* a_expression, const char* a_file, long a_line);
    static void connect();
    static void disconnect();
    static bool& isConnected();
};

}  // namespace base
