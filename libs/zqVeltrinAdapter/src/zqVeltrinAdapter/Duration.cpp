/*
 * Reads a plain count of seconds but writes ISO 8601 durations, so the two directions use
 * different text forms.
 */
#include "zqVeltrinAdapter/Duration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "base/time/format.h"
#include "zqVeltrinAdapter/numberText.h"

namespace zqVeltrinAdapter {

boost::optional<Duration> Duration::Translator::get_value(std::string const& a_text) const {
    if (a_text.empty()) {
        return boost::none;
    }
    double const seconds = std::round(readLeadingDecimal(a_text).value_or(0.0));
    // Rounding comes first, so "2.5" gives 3 seconds and "-0.4" passes as 0, while "-0.5" becomes
    // -1 and raises. The clamp limit 9.2e18 lies just below 2^63, which keeps the cast defined for
    // infinite counts.
    if (!(seconds >= 0.0 && seconds <= static_cast<double>(base::Duration::INFINITE_SECONDS))) {
        // Counts beyond 64 bits are named by the nearest 64-bit value.
        base::Duration::raiseInvalid(static_cast<std::int64_t>(std::clamp(seconds, -9.2e18, 9.2e18)));
    }
    return Duration(base::Duration(static_cast<base::Duration::Rep>(seconds)));
}

boost::optional<std::string> Duration::Translator::put_value(Duration const& a_duration) const {
    return base::format::asISO8601(a_duration.get(), ".");
}

std::ostream& operator<<(std::ostream& a_stream, Duration a_duration) {
    return a_stream << base::format::asISO8601(a_duration.get(), ".");
}

}  // namespace zqVeltrinAdapter
