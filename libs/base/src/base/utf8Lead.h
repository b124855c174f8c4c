#pragma once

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

}  // namespace base
