/*
 * Converts severities to and from their lower-case names through one table whose index is the enum
 * value, so writing is a bounds-checked lookup and reading a linear search.
 */
#include "base/core/Severity.h"

#include <array>
#include <istream>
#include <ostream>
#include <string>

#include "base/core/raise.h"

namespace base::log {

namespace {
// Must stay in the order of the enum: reading turns index 3, "warning", straight into the value 3.
constexpr std::array<const char*, 6> NAMES = {"trace", "debug", "info", "warning", "error", "fatal"};
}

std::ostream& operator<<(std::ostream& a_stream, Severity a_severity) {
    auto const value = static_cast<int>(a_severity);
    if (value >= 0 && value < static_cast<int>(NAMES.size())) {
        a_stream << NAMES[static_cast<std::size_t>(value)];
    }
    return a_stream;
}

std::istream& operator>>(std::istream& a_stream, Severity& a_severity) {
    std::string word;
    a_stream >> word;
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (word == NAMES[i]) {
            a_severity = static_cast<Severity>(i);
            return a_stream;
        }
    }
    base::raise<base::Exception>("Unknown severity: " + word);
}

}  // namespace base::log
