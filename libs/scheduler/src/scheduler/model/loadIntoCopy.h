#pragma once

#include <utility>

namespace scheduler {

// For the load member of a stored class: a_load reads the members into a copy
// of the object, which replaces the object only once the whole load has
// succeeded, so a document that fails to load leaves the object as it was.
template <typename T, typename Load>
void loadIntoCopy(T& a_object, Load&& a_load) {
    T loaded(a_object);
    a_load(loaded);
    a_object = std::move(loaded);
}

}  // namespace scheduler
