/*
 * Writes indices as text, with a word in place of a missing one, and compares optional family
 * indices.
 */
#include "scheduler/model/indices.h"

#include <ostream>

namespace scheduler {

std::string toString(unsigned a_index) {
    if (a_index == INVALID_INDEX) {
        return "INVALID_INDEX";
    }
    return std::to_string(a_index);
}

bool isCompatible(boost::optional<unsigned> const& a_lhs, boost::optional<unsigned> const& a_rhs) {
    // Two empty values are not compatible, although the == of boost::optional itself would call
    // them equal.
    return a_lhs && a_rhs && *a_lhs == *a_rhs;
}

}  // namespace scheduler

std::ostream& operator<<(std::ostream& a_stream, boost::optional<unsigned> const& a_familyIndex) {
    if (a_familyIndex) {
        return a_stream << *a_familyIndex;
    }
    return a_stream << "noFamilyIndex";
}
