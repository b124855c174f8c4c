#pragma once

#include <cstddef>
#include <string_view>

namespace base {

// What a UTF-8 lead byte of a multi-byte sequence asks of the rest: the
// number of continuation bytes and the range of the first one (no overlong
// forms, no surrogates, nothing above U+10FFFF). False for a byte that leads
// no such sequence (ASCII, continuation bytes, 0xC0, 0xC1, 0xF5 and above).
inline bool readUtf8Lead(unsigned a_lead, unsigned& a_continuation, unsigned& a_lowest, unsigned& a_highest) {
    a_lowest = 0x80;
    a_highest = 0xBF;
    if (a_lead >= 0xC2 && a_lead <= 0xDF) {
        a_continuation = 1;
    } else if (a_lead >= 0xE0 && a_lead <= 0xEF) {
        a_continuation = 2;
        a_lowest = a_lead == 0xE0 ? 0xA0 : 0x80;
        a_highest = a_lead == 0xED ? 0x9F : 0xBF;
    } else if (a_lead >= 0xF0 && a_lead <= 0xF4) {
        a_continuation = 3;
        a_lowest = a_lead == 0xF0 ? 0x90 : 0x80;
        a_highest = a_lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    return true;
}

// The code point of the well-formed UTF-8 sequence at the position of the
// text, and the sequence's length in bytes; a length of 0 when the bytes there
// form no such sequence (a continuation byte, a cut sequence, an overlong
// form, a surrogate, a code point beyond U+10FFFF).
inline std::size_t decodeUtf8(std::string_view a_text, std::size_t a_position, unsigned long& a_codePoint) {
    auto const byte = [&](std::size_t a_offset) {
        return a_position + a_offset < a_text.size() ? static_cast<unsigned char>(a_text[a_position + a_offset]) : 0u;
    };
    unsigned const lead = byte(0);
    if (lead < 0x80) {
        a_codePoint = lead;
        return a_position < a_text.size() ? 1 : 0;
    }
    unsigned continuation = 0;
    unsigned lowest = 0;
    unsigned highest = 0;
    if (!readUtf8Lead(lead, continuation, lowest, highest) || byte(1) < lowest || byte(1) > highest) {
        return 0;
    }
    unsigned long codePoint = lead & (0x3Fu >> continuation);
    for (std::size_t offset = 1; offset <= continuation; ++offset) {
        if (byte(offset) < 0x80 || byte(offset) > 0xBF) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(offset) & 0x3Fu);
    }
    a_codePoint = codePoint;
    return continuation + 1;
}

}  // namespace base
