#pragma once

#include <limits>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include "base/core/Exception.h"
#include "base/core/checkClassVersion.h"
#include "base/time/Duration.h"
#include "base/time/PointInTime.h"

namespace base {

// The seconds from begin up to, not including, end. begin is finite and
// begin <= end; end may be infinite.
class Interval {
public:
    class OverflowException : public Exception {
    public:
        OverflowException();  // "Interval operation caused an overflow"
    };

    constexpr Interval() noexcept = default;
    Interval(PointInTime a_begin, PointInTime a_end) : m_begin(a_begin), m_end(a_end) {
        if (a_begin.isInfinite() || a_end < a_begin) {
            raiseOverflow();
        }
    }
    Interval(PointInTime a_begin, Duration a_duration) : m_begin(a_begin) {
        if (a_begin.isInfinite()) {
            raiseOverflow();
        }
        m_end = a_begin + a_duration;
    }

    constexpr PointInTime getBegin() const noexcept { return m_begin; }
    constexpr PointInTime getEnd() const noexcept { return m_end; }

    void setBegin(PointInTime a_begin) {
        if (a_begin.isInfinite() || m_end < a_begin) {
            raiseOverflow();
        }
        m_begin = a_begin;
    }
    void setEnd(PointInTime a_end) {
        if (a_end < m_begin) {
            raiseOverflow();
        }
        m_end = a_end;
    }

    Duration getDuration() const { return m_end - m_begin; }
    constexpr bool isEmpty() const noexcept { return m_begin == m_end; }

    // True when both are non-empty and share at least one second.
    constexpr bool overlapsProperly(Interval const& a_other) const noexcept {
        if (isEmpty() || a_other.isEmpty()) {
            return false;
        }
        PointInTime const laterBegin = m_begin < a_other.m_begin ? a_other.m_begin : m_begin;
        PointInTime const earlierEnd = m_end < a_other.m_end ? m_end : a_other.m_end;
        return laterBegin < earlierEnd;
    }

    // The share of this interval covered by the other, from 0 to 1.
    long double getRelativeOverlap(Interval const& a_other) const;

    friend constexpr bool operator==(Interval const& a, Interval const& b) noexcept {
        return a.m_begin == b.m_begin && a.m_end == b.m_end;
    }
    friend constexpr bool operator!=(Interval const& a, Interval const& b) noexcept { return !(a == b); }

    [[noreturn]] static void raiseOverflow();

    template <class Archive>
    void save(Archive& a_archive, unsigned int /*version*/) const {
        a_archive << boost::serialization::make_nvp("begin", m_begin);
        a_archive << boost::serialization::make_nvp("end", m_end);
    }
    // A stored interval that breaks the invariants raises.
    template <class Archive>
    void load(Archive& a_archive, unsigned int a_version) {
        persistence::checkClassVersion<Interval>(a_version);
        PointInTime begin;
        PointInTime end;
        a_archive >> boost::serialization::make_nvp("begin", begin);
        a_archive >> boost::serialization::make_nvp("end", end);
        *this = Interval(begin, end);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    PointInTime m_begin;
    PointInTime m_end;
};

}  // namespace base

BOOST_CLASS_VERSION(base::Interval, 0)

namespace std {
template <>
class numeric_limits<base::Interval> {
public:
    static constexpr bool is_specialized = true;
    static constexpr bool has_infinity = true;
    // From -2147483648 to the infinite point; one shared instance.
    static base::Interval const& infinity();
};
}  // namespace std
