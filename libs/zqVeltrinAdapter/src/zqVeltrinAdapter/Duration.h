#pragma once

#include <iosfwd>
#include <string>

#include <boost/optional/optional.hpp>

#include "base/time/Duration.h"

namespace zqVeltrinAdapter {

// A duration of the site files in whole seconds, never negative.
class Duration {
public:
    // Text of the site files to duration and back.
    struct Translator {
        using internal_type = std::string;
        using external_type = Duration;

        // None for the empty text; otherwise the leading decimal number of
        // seconds (0 without one) rounded half away from zero. A negative or
        // too large count raises base::Duration::OverflowException.
        boost::optional<Duration> get_value(std::string const& a_text) const;
        // The ISO 8601 form "P<y>Y<m>M<d>DT<h>H<m>M<s>.000S".
        boost::optional<std::string> put_value(Duration const& a_duration) const;
    };

    Duration() = default;
    Duration(base::Duration a_duration) : m_duration(a_duration) {}

    base::Duration get() const { return m_duration; }
    operator base::Duration() const { return m_duration; }

    friend bool operator==(Duration a_lhs, Duration a_rhs) { return a_lhs.m_duration == a_rhs.m_duration; }
    friend bool operator!=(Duration a_lhs, Duration a_rhs) { return !(a_lhs == a_rhs); }

private:
    base::Duration m_duration;
};

// The ISO 8601 form of Translator::put_value.
std::ostream& operator<<(std::ostream& a_stream, Duration a_duration);

}  // namespace zqVeltrinAdapter
