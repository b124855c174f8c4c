#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

#include <boost/optional/optional.hpp>

namespace scheduler {

static_assert(sizeof(unsigned) == 4, "indices are unsigned 32-bit values");

// The index that refers to nothing.
constexpr unsigned INVALID_INDEX = std::numeric_limits<unsigned>::max();

// "INVALID_INDEX" or the index in decimal.
std::string toString(unsigned a_index);

// True exactly when both family indices are set and equal.
bool isCompatible(boost::optional<unsigned> const& a_lhs, boost::optional<unsigned> const& a_rhs);

}  // namespace scheduler

// The family index in decimal, or "noFamilyIndex" when it is empty.
std::ostream& operator<<(std::ostream& a_stream, boost::optional<unsigned> const& a_familyIndex);
