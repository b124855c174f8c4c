#pragma once

#include <string>

#include <boost/optional.hpp>

#include "base/time/Duration.h"

namespace zqAdapter {

// A duration of the ZQ XML schema (ISO 8601, read only).
class Duration {
public:
    base::Duration m_duration;

    Duration() = default;
    explicit Duration(base::Duration a_duration) : m_duration(a_duration) {}

    bool operator==(Duration const& a_other) const { return m_duration == a_other.m_duration; }
    bool operator!=(Duration const& a_other) const { return !(*this == a_other); }

    class Translator {
    public:
        using internal_type = std::string;
        using external_type = Duration;

        // Raises base::Duration::OverflowException when the total does not fit.
        boost::optional<Duration> get_value(std::string const& a_text) const;
        // Durations are never written back.
        boost::optional<std::string> put_value(Duration const& a_value) const;

        // Reads the text as get_value does; a_irregularity receives why a
        // text read is not plainly the value it gives (a fraction, ignored;
        // other text among the numbers and their units, skipped with the
        // number before it; another form than "PnYnMnDTnHnMnS" with at least
        // one part, blanks after a time allowed) and stays empty when it is.
        boost::optional<Duration> read(std::string const& a_text, std::string& a_irregularity) const;
        // What a readable text is, for messages.
        std::string expected() const;
        // "<seconds> seconds", for messages.
        std::string shown(Duration const& a_value) const;
    };
};

}  // namespace zqAdapter
