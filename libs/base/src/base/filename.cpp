/*
 * Turns wide names into narrow strings in two ways: toStdString keeps ASCII and loses the rest,
 * toFsString encodes each character as UTF-8. Neither rejects odd input; both put a substitute in
 * its place.
 */
#include "base/filename.h"

namespace base::filename {

std::string toStdString(std::wstring a_name) {
    std::string result;
    result.reserve(a_name.size());
    for (wchar_t const c : a_name) {
        // wchar_t may be signed, so a negative value has to be tested for as well.
        result.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    }
    return result;
}

std::string toFsString(std::wstring a_name) {
    std::string result;
    result.reserve(a_name.size());
    for (wchar_t const wc : a_name) {
        // The unsigned cast makes a negative wchar_t a large number, which the next test catches.
        auto c = static_cast<std::uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;  // not a Unicode scalar value
        }
        if (c < 0x80) {
            result.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // U+00E9 becomes 0xC3 0xA9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
            result.push_back(static_cast<char>(0xC0 | (c >> 6)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (c >> 12)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (c >> 18)));
            result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return result;
}

}  // namespace base::filename
