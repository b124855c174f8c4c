/*
 * Converts names between wide and narrow strings by arithmetic on the character values, without a
 * locale. One direction has a lossy ASCII form and a UTF-8 form that takes each wchar_t as a whole
 * code point; the other decodes UTF-8 back, choosing the sequence length from the lead byte. The
 * functions share no state.
 */
#include "base/text/filename.h"

namespace base::filename {

std::string toStdString(std::wstring a_name) {
    std::string result;
    result.reserve(a_name.size());
    for (wchar_t const c : a_name) {
        // Where wchar_t is signed, a negative value would pass the upper test alone, hence the
        // test against 0.
        result.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    }
    return result;
}

std::string toFsString(std::wstring a_name) {
    std::string result;
    result.reserve(a_name.size());
    for (wchar_t const wc : a_name) {
        // Unsigned, so that a negative wchar_t becomes a huge value and is caught by the upper
        // limit below.
        auto c = static_cast<std::uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;  // not a Unicode scalar value
        }
        if (c < 0x80) {
            result.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (c >> 6)));
            result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // U+20AC gives 0xE2 0x82 0xAC: the top 4 bits, then two groups of 6.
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

std::wstring fromFsString(std::string const& a_name) {
    std::wstring wide;
    for (std::size_t i = 0; i < a_name.size();) {
        auto const byte = static_cast<unsigned char>(a_name[i]);
        int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the name: its lead byte is taken alone, which also
        // keeps the loop below within the string.
        if (i + static_cast<std::size_t>(length) > a_name.size()) {
            length = 1;
        }
        // The mask drops the length marker of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4.
        char32_t code = length == 1 ? byte : byte & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(a_name[i + k]) & 0x3F);
        }
        wide.push_back(static_cast<wchar_t>(code));
        i += static_cast<std::size_t>(length);
    }
    return wide;
}

}  // namespace base::filename
