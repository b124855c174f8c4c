#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>
#include <type_traits>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include "base/core/Exception.h"
#include "base/core/checkClassVersion.h"

namespace base {

// A length of time in whole seconds, never negative. 2147483647 is the
// infinite duration; it absorbs additions.
class Duration {
public:
    using Rep = std::int32_t;
    static constexpr Rep INFINITE_SECONDS = std::numeric_limits<Rep>::max();

    class OverflowException : public Exception {
    public:
        OverflowException();                              // "Duration caused an overflow"
        explicit OverflowException(std::int64_t a_value);  // "Invalid Duration: <value>"
    };

    constexpr Duration() noexcept = default;
    // A negative count raises OverflowException with the value.
    explicit Duration(Rep a_seconds) : m_seconds(a_seconds) {
        if (a_seconds < 0) {
            raiseInvalid(a_seconds);
        }
    }

    static constexpr Duration infinity() noexcept { return fromCheckedSeconds(INFINITE_SECONDS); }

    constexpr Rep getSeconds() const noexcept { return m_seconds; }
    constexpr bool isInfinite() const noexcept { return m_seconds == INFINITE_SECONDS; }

    Duration& operator+=(Duration a_other) {
        *this = *this + a_other;
        return *this;
    }

    friend Duration operator+(Duration a_lhs, Duration a_rhs) {
        if (a_lhs.isInfinite() || a_rhs.isInfinite()) {
            return infinity();
        }
        std::int64_t const sum = std::int64_t{a_lhs.m_seconds} + a_rhs.m_seconds;
        if (sum >= INFINITE_SECONDS) {
            raiseInvalid(sum);
        }
        return fromCheckedSeconds(static_cast<Rep>(sum));
    }

    friend Duration operator-(Duration a_lhs, Duration a_rhs) {
        if (a_rhs.isInfinite() || a_lhs.m_seconds < a_rhs.m_seconds) {
            raiseOverflow();
        }
        if (a_lhs.isInfinite()) {
            return infinity();
        }
        return fromCheckedSeconds(a_lhs.m_seconds - a_rhs.m_seconds);
    }

    // Integer factor: the exact product; below 0 or above 2147483646 raises.
    // Real factor: the product truncated toward zero; out of range or NaN raises.
    // An infinite duration stays infinite whatever the factor.
    template <typename Number, typename = std::enable_if_t<std::is_arithmetic<Number>::value>>
    friend Duration operator*(Duration a_lhs, Number a_factor) {
        if (a_lhs.isInfinite()) {
            return infinity();
        }
        if constexpr (std::is_integral<Number>::value) {
            std::int64_t product = 0;
            if (__builtin_mul_overflow(std::int64_t{a_lhs.m_seconds}, a_factor, &product) || product < 0 ||
                product > INFINITE_SECONDS - 1) {
                raiseOverflow();
            }
            return fromCheckedSeconds(static_cast<Rep>(product));
        } else {
            long double const product = static_cast<long double>(a_lhs.m_seconds) * static_cast<long double>(a_factor);
            if (!(product >= 0.0L && product <= 2147483646.0L)) {
                raiseOverflow();
            }
            return fromCheckedSeconds(static_cast<Rep>(product));
        }
    }

    friend constexpr bool operator==(Duration a, Duration b) noexcept { return a.m_seconds == b.m_seconds; }
    friend constexpr bool operator!=(Duration a, Duration b) noexcept { return a.m_seconds != b.m_seconds; }
    friend constexpr bool operator<(Duration a, Duration b) noexcept { return a.m_seconds < b.m_seconds; }
    friend constexpr bool operator<=(Duration a, Duration b) noexcept { return a.m_seconds <= b.m_seconds; }
    friend constexpr bool operator>(Duration a, Duration b) noexcept { return a.m_seconds > b.m_seconds; }
    friend constexpr bool operator>=(Duration a, Duration b) noexcept { return a.m_seconds >= b.m_seconds; }

    static std::string persistence_getRootName();

    // Builds a duration from a count known to be valid (0..2147483647).
    static constexpr Duration fromCheckedSeconds(Rep a_seconds) noexcept {
        Duration duration;
        duration.m_seconds = a_seconds;
        return duration;
    }

    [[noreturn]] static void raiseInvalid(std::int64_t a_value);
    [[noreturn]] static void raiseOverflow();

    template <class Archive>
    void save(Archive& a_archive, unsigned int /*version*/) const {
        a_archive << boost::serialization::make_nvp("duration", m_seconds);
    }
    // A stored negative count raises; it would break the type's invariant.
    template <class Archive>
    void load(Archive& a_archive, unsigned int a_version) {
        persistence::checkClassVersion<Duration>(a_version);
        Rep seconds = 0;
        a_archive >> boost::serialization::make_nvp("duration", seconds);
        *this = Duration(seconds);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    Rep m_seconds = 0;
};

// "INF" for the infinite duration, otherwise the count.
std::ostream& operator<<(std::ostream& a_stream, Duration a_duration);
// Reads a count; a negative one raises and leaves the target unchanged.
std::istream& operator>>(std::istream& a_stream, Duration& a_duration);

}  // namespace base

BOOST_CLASS_VERSION(base::Duration, 1)
