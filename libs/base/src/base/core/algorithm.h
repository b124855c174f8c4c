#pragma once

#include <algorithm>
#include <vector>

namespace base::algorithm {

// Sorts the vector with the comparator and removes duplicates.
template <typename T, typename Compare>
void makeUnique(std::vector<T>& a_values, Compare a_compare) {
    std::sort(a_values.begin(), a_values.end(), a_compare);
    a_values.erase(std::unique(a_values.begin(), a_values.end()), a_values.end());
}

// True when no two elements are equal; the caller's vector is not changed.
template <typename T>
bool isUnique(std::vector<T> a_values) {
    std::sort(a_values.begin(), a_values.end());
    return std::adjacent_find(a_values.begin(), a_values.end()) == a_values.end();
}

}  // namespace base::algorithm
