#pragma once

#include <string>

namespace base {

// True when the text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF) of characters that XML 1.0 can hold: no control
// character below U+0020 but tab, line feed and carriage return, and neither
// U+FFFE nor U+FFFF. Such a text can be stored in any document.
bool isStorableText(std::string const& a_text);

// The text with each byte that is not part of well-formed UTF-8, and each
// character that XML cannot hold, replaced by U+FFFD.
std::string toStorableText(std::string const& a_text);

// True for a code point of XML 1.0's Char production.
constexpr bool isXmlChar(unsigned long a_codePoint) {
    return a_codePoint == 0x9 || a_codePoint == 0xA || a_codePoint == 0xD ||
           (a_codePoint >= 0x20 && a_codePoint <= 0xD7FF) || (a_codePoint >= 0xE000 && a_codePoint <= 0xFFFD) ||
           (a_codePoint >= 0x10000 && a_codePoint <= 0x10FFFF);
}

}  // namespace base
