/*
 * Decodes the UTF-8 bytes of a path by hand, each turn of the loop taking one sequence, or one
 * byte that starts none, and adding exactly one wide character.
 */
#include "zqVeltrinAdapter/pathText.h"

namespace zqVeltrinAdapter {

std::wstring toWide(boost::filesystem::path const& a_path) {
    std::string const& bytes = a_path.native();
    std::wstring wide;
    // Each turn consumes at least one byte, so the byte count is an upper bound.
    wide.reserve(bytes.size());
    std::string::size_type index = 0;
    while (index < bytes.size()) {
        unsigned char const lead = static_cast<unsigned char>(bytes[index]);
        unsigned nmbFollowing = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            nmbFollowing = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            nmbFollowing = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            nmbFollowing = 3;
            code = lead & 0x07;
        } else {
            wide.push_back(L'\uFFFD');
            ++index;
            continue;
        }
        // A sequence cut off by the end fails here before its bytes are touched.
        bool valid = index + nmbFollowing < bytes.size();
        for (unsigned offset = 1; valid && offset <= nmbFollowing; ++offset) {
            unsigned char const following = static_cast<unsigned char>(bytes[index + offset]);
            valid = (following & 0xC0) == 0x80;
            // For example C3 A9: 0x03 shifted by 6, or 0x29, gives 0xE9.
            code = (code << 6) | (following & 0x3F);
        }
        if (!valid) {
            wide.push_back(L'\uFFFD');
            // Only the lead is passed, so a lone E2 82 gives two U+FFFD.
            ++index;
            continue;
        }
        wide.push_back(static_cast<wchar_t>(code));
        index += nmbFollowing + 1;
    }
    return wide;
}

}  // namespace zqVeltrinAdapter
