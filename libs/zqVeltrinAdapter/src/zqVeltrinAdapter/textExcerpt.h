#pragma once

#include <cstddef>
#include <string>

namespace zqVeltrinAdapter {

// The longest text of a site file that a message quotes whole.
constexpr std::size_t LONGEST_QUOTED_TEXT = 200;

// A text of a site file as a message quotes it: as any document can hold it
// (base::toStorableText) and, when longer than LONGEST_QUOTED_TEXT bytes, cut
// to its first ones (whole characters) followed by "... (<n> bytes)".
std::string excerpt(std::string const& a_text);

}  // namespace zqVeltrinAdapter
