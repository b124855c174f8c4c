#pragma once

#include <cstddef>
#include <string>

// What the checks of a document before the archive reads it share.
namespace base::persistence::detail {

// Longest tag taken from a document for the checks; the archive's own tags are
// far shorter, and a longer one is reported as what it is.
constexpr std::size_t MAX_TAG_LENGTH = 4096;

// The text, cut after 60 characters, for messages.
std::string shortened(std::string const& a_text);

// Raises base::Exception: the prefix of loadErrorPrefix() and the reason.
[[noreturn]] void raiseLoadError(std::string const& a_reason);

}  // namespace base::persistence::detail
