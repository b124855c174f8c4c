#pragma once

#include <string>

#include <boost/serialization/nvp.hpp>

namespace scheduler {

namespace detail {
// Raises scheduler::Exception for a stored enumeration value outside 0..a_maxValue.
[[noreturn]] void raiseInvalidStoredEnumeration(int a_value, const char* a_elementName, int a_maxValue);
}  // namespace detail

// Stores a scoped enumeration as its underlying integer. Reading refuses values
// outside 0..a_lastEnumerator.
template <class Archive, typename Enumeration>
void serializeEnumeration(Archive& a_archive, const char* a_name, Enumeration& a_value, Enumeration a_lastEnumerator) {
    int stored = static_cast<int>(a_value);
    a_archive& boost::serialization::make_nvp(a_name, stored);
    if constexpr (Archive::is_loading::value) {
        if (stored < 0 || stored > static_cast<int>(a_lastEnumerator)) {
            detail::raiseInvalidStoredEnumeration(stored, a_name, static_cast<int>(a_lastEnumerator));
        }
        a_value = static_cast<Enumeration>(stored);
    }
}

}  // namespace scheduler
