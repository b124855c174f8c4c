#pragma once

#include <string>

namespace base {

// True when every byte of the text belongs to well-formed UTF-8 (no overlong
// forms, no surrogates, nothing above U+10FFFF) and none is a control
// character (below 0x20, or 0x7F): the text can be stored in any document.
bool isStorableText(std::string const& a_text);

// The text with each byte that is not part of well-formed UTF-8 and each
// control character replaced by U+FFFD.
std::string toStorableText(std::string const& a_text);

}  // namespace base
