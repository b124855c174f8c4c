#pragma once

namespace base {

// The logging reaction to a failed assertion: one error record on the channel
// "assertions"; execution goes on.
class AssertionFailedLogger {
public:
    static void logAssertionFailed(const char* a_expression, const char* a_file, long a_line);
    static void connect();
    static void disconnect();
    static bool& isConnected();
};

}  // namespace base
