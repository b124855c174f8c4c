#pragma once

#include <string>

#include <boost/optional.hpp>

#include "base/Duration.h"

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
    };
};

}  // namespace zqAdapter
