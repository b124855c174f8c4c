#include "base/core/AssertionChecker.h"

#include <sstream>

namespace base {

AssertionChecker::Signal AssertionChecker::assertionFailed;

void AssertionChecker::check(bool a_condition, const char* a_expression, const char* a_file, long a_line) {
    if (!a_condition) {
        assertionFailed(a_expression, a_file, a_line);
    }
}

std::string AssertionChecker::makeString(const char* a_expression, const char* a_file, long a_line) {
    std::ostringstream text;
    text << "Assertion failed: " << a_expression << " in " << a_file << " on line " << a_line;
    return text.str();
}

}  // namespace base
