#pragma once

#include <cstddef>

namespace base::xml {

// The deepest nesting of elements that the system's XML readers take (the
// root element counts as level 1); a deeper document is refused naming its
// line. The system's own documents nest 13 levels at most (a ZQ response file
// with its stored request).
constexpr std::size_t MAX_NESTING_DEPTH = 256;

}  // namespace base::xml
