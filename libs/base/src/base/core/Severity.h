#pragma once

#include <iosfwd>

namespace base::log {

// Severity of every log record; ordered by value.
enum class Severity { trace = 0, debug = 1, info = 2, warning = 3, error = 4, fatal = 5 };

// Writes the lower-case name; a value outside 0..5 writes nothing.
std::ostream& operator<<(std::ostream& a_stream, Severity a_severity);
// Reads one word; anything but the six names raises base::Exception
// "Unknown severity: <word>" and leaves the target unchanged.
std::istream& operator>>(std::istream& a_stream, Severity& a_severity);

}  // namespace base::log
