/*
 * Checks or repairs text by walking it one UTF-8 sequence at a time, with decodeUtf8 judging the
 * bytes and isXmlChar the code point.
 */
#include "base/text/storableText.h"

#include "base/text/utf8Lead.h"

namespace base {

bool isStorableText(std::string const& a_text) {
    for (std::size_t position = 0; position < a_text.size();) {
        auto const first = static_cast<unsigned char>(a_text[position]);
        if (first >= 0x20 && first < 0x80) {  // the common case: printable ASCII
            ++position;
            continue;
        }
        unsigned long codePoint = 0;
        std::size_t const length = decodeUtf8(a_text, position, codePoint);
        // Length 0 is tested first because codePoint is not set then.
        if (length == 0 || !isXmlChar(codePoint)) {
            return false;
        }
        position += length;
    }
    return true;
}

std::string toStorableText(std::string const& a_text) {
    // U+FFFD in UTF-8, itself a character XML can hold, so the repaired text passes
    // isStorableText.
    static char const* const REPLACEMENT = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(a_text.size());
    for (std::size_t position = 0; position < a_text.size();) {
        unsigned long codePoint = 0;
        std::size_t const length = decodeUtf8(a_text, position, codePoint);
        if (length != 0 && isXmlChar(codePoint)) {
            text.append(a_text, position, length);
        } else {
            // A character XML cannot hold is replaced whole, a byte that is no
            // UTF-8 one by one.
            text += REPLACEMENT;
        }
        // Stepping one byte after a failure keeps the loop moving and retries at the next byte:
        // 0xC3 followed by '(' becomes U+FFFD and '('.
        position += length != 0 ? length : 1;
    }
    return text;
}

}  // namespace base
