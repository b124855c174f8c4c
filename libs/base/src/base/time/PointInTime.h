#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "base/core/Exception.h"
#include "base/core/checkClassVersion.h"
#include "base/time/Duration.h"

namespace base {

// A moment as whole seconds since 1970-01-01 00:00:00 UTC. 2147483647 is the
// infinite point, later than every finite one.
class PointInTime {
public:
    using Rep = std::int32_t;
    static constexpr Rep INFINITE_SECONDS = std::numeric_limits<Rep>::max();

    class OverflowException : public Exception {
    public:
        OverflowException();  // "PointInTime operation caused an overflow"
    };

    // A date-time text that reads as a moment no count holds: before
    // -2147483648 (1901-12-13T20:45:52 UTC) or after the infinite point
    // (2038-01-19T03:14:07 UTC).
    class OutOfRangeException : public Exception {
    public:
        // "Date-time outside the range the system holds, 1901-12-13T20:45:52
        // to 2038-01-19T03:14:07 UTC"
        OutOfRangeException();
    };

    constexpr PointInTime() noexcept = default;
    constexpr explicit PointInTime(Rep a_seconds) noexcept : m_seconds(a_seconds) {}

    static constexpr PointInTime infinity() noexcept { return PointInTime(INFINITE_SECONDS); }

    constexpr Rep getSeconds() const noexcept { return m_seconds; }
    constexpr bool isInfinite() const noexcept { return m_seconds == INFINITE_SECONDS; }

    PointInTime& operator+=(Duration a_duration) {
        *this = *this + a_duration;
        return *this;
    }
    PointInTime& operator-=(Duration a_duration) {
        *this = *this - a_duration;
        return *this;
    }

    // Infinite operands give the infinite point; a finite sum that reaches the
    // infinite count raises.
    friend PointInTime operator+(PointInTime a_point, Duration a_duration) {
        if (a_point.isInfinite() || a_duration.isInfinite()) {
            return infinity();
        }
        std::int64_t const sum = std::int64_t{a_point.m_seconds} + a_duration.getSeconds();
        if (sum >= INFINITE_SECONDS) {
            raiseOverflow();
        }
        return PointInTime(static_cast<Rep>(sum));
    }
    friend PointInTime operator+(Duration a_duration, PointInTime a_point) { return a_point + a_duration; }

    // Subtracting the infinite duration raises; the infinite point stays infinite.
    friend PointInTime operator-(PointInTime a_point, Duration a_duration) {
        if (a_duration.isInfinite()) {
            raiseOverflow();
        }
        if (a_point.isInfinite()) {
            return a_point;
        }
        std::int64_t const difference = std::int64_t{a_point.m_seconds} - a_duration.getSeconds();
        if (difference < std::numeric_limits<Rep>::min()) {
            raiseOverflow();
        }
        return PointInTime(static_cast<Rep>(difference));
    }

    // An infinite subtrahend raises; an infinite minuend gives the infinite
    // duration. A difference that is negative or does not fit 32 bits raises
    // Duration::OverflowException with the true difference.
    friend Duration operator-(PointInTime a_lhs, PointInTime a_rhs) {
        if (a_rhs.isInfinite()) {
            raiseOverflow();
        }
        if (a_lhs.isInfinite()) {
            return Duration::infinity();
        }
        std::int64_t const difference = std::int64_t{a_lhs.m_seconds} - a_rhs.m_seconds;
        if (difference < 0 || difference > Duration::INFINITE_SECONDS) {
            Duration::raiseInvalid(difference);
        }
        return Duration::fromCheckedSeconds(static_cast<Duration::Rep>(difference));
    }

    friend constexpr bool operator==(PointInTime a, PointInTime b) noexcept { return a.m_seconds == b.m_seconds; }
    friend constexpr bool operator!=(PointInTime a, PointInTime b) noexcept { return a.m_seconds != b.m_seconds; }
    friend constexpr bool operator<(PointInTime a, PointInTime b) noexcept { return a.m_seconds < b.m_seconds; }
    friend constexpr bool operator<=(PointInTime a, PointInTime b) noexcept { return a.m_seconds <= b.m_seconds; }
    friend constexpr bool operator>(PointInTime a, PointInTime b) noexcept { return a.m_seconds > b.m_seconds; }
    friend constexpr bool operator>=(PointInTime a, PointInTime b) noexcept { return a.m_seconds >= b.m_seconds; }

    static std::string persistence_getRootName();

    [[noreturn]] static void raiseOverflow();

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int a_version) {
        persistence::checkClassVersion<PointInTime>(a_version);
        a_archive& boost::serialization::make_nvp("pointInTime", m_seconds);
    }

private:
    Rep m_seconds = 0;
};

// "INF" for the infinite point, otherwise the count.
std::ostream& operator<<(std::ostream& a_stream, PointInTime a_point);
// Reads a plain count with the stream's integer extraction.
std::istream& operator>>(std::istream& a_stream, PointInTime& a_point);

}  // namespace base

BOOST_CLASS_VERSION(base::PointInTime, 1)
