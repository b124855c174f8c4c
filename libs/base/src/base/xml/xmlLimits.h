#pragma once

#include <cstddef>

namespace base::xml {

// The deepest nesting of elements that the system's XML readers take (the
// root element counts as level 1); a deeper document is refused naming its
// line. The system's own documents nest 13 levels at most (a ZQ response file
// with its stored request).
constexpr std::size_t MAX_NESTING_DEPTH = 256;

// The longest text the system's XML readers take as one value, in bytes: the
// text of an element that holds no element (blanks included), and any run of
// text and CDATA sections that holds more than blanks. The system writes no
// value near as long; a longer one is refused naming this length.
constexpr std::size_t MAX_TEXT_LENGTH = std::size_t(64) << 10;

}  // namespace base::xml
