#pragma once

#include <array>
#include <string>
#include <string_view>

// Names and the classes of characters of XML 1.0 (fifth edition), for the
// XML readers of the system.
namespace base::xml {

constexpr bool isSpace(char a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n'; }

// NameStartChar and NameChar.
constexpr bool isNameStartChar(unsigned long a_c) {
    return a_c == ':' || (a_c >= 'A' && a_c <= 'Z') || a_c == '_' || (a_c >= 'a' && a_c <= 'z') ||
           (a_c >= 0xC0 && a_c <= 0xD6) || (a_c >= 0xD8 && a_c <= 0xF6) || (a_c >= 0xF8 && a_c <= 0x2FF) ||
           (a_c >= 0x370 && a_c <= 0x37D) || (a_c >= 0x37F && a_c <= 0x1FFF) || (a_c >= 0x200C && a_c <= 0x200D) ||
           (a_c >= 0x2070 && a_c <= 0x218F) || (a_c >= 0x2C00 && a_c <= 0x2FEF) || (a_c >= 0x3001 && a_c <= 0xD7FF) ||
           (a_c >= 0xF900 && a_c <= 0xFDCF) || (a_c >= 0xFDF0 && a_c <= 0xFFFD) || (a_c >= 0x10000 && a_c <= 0xEFFFF);
}

constexpr bool isNameChar(unsigned long a_c) {
    return isNameStartChar(a_c) || a_c == '-' || a_c == '.' || (a_c >= '0' && a_c <= '9') || a_c == 0xB7 ||
           (a_c >= 0x300 && a_c <= 0x36F) || (a_c >= 0x203F && a_c <= 0x2040);
}

// Per byte, as bits: where it ends a name, whether an ASCII name may begin
// with it or hold it, and whether it stops the scan of an attribute value.
enum ByteClass : unsigned char {
    ENDS_ELEMENT_NAME = 1,
    ENDS_ATTRIBUTE_NAME = 2,
    ENDS_DOCUMENT_TYPE_NAME = 4,
    NAME_START = 8,
    NAME_CHARACTER = 16,
    STOPS_VALUE = 32,  // a quote, '<', '&', or white space other than the blank
    NO_ASCII_NAME_CHARACTER = 64,
};

namespace detail {

constexpr bool endsElementName(char a_c) {
    return isSpace(a_c) || a_c == '>' || a_c == '/' || a_c == '?' || a_c == '<';
}

constexpr bool endsAttributeName(char a_c) {
    return isSpace(a_c) || a_c == '!' || a_c == '/' || a_c == '<' || a_c == '=' || a_c == '>' || a_c == '?';
}

constexpr std::array<unsigned char, 256> makeByteClasses() {
    std::array<unsigned char, 256> classes{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        char const c = static_cast<char>(byte);
        unsigned bits = 0;
        bits |= endsElementName(c) ? ENDS_ELEMENT_NAME : 0;
        bits |= endsAttributeName(c) ? ENDS_ATTRIBUTE_NAME : 0;
        bits |= isSpace(c) || c == '[' || c == '>' ? ENDS_DOCUMENT_TYPE_NAME : 0;
        bits |= byte < 128 && isNameStartChar(byte) ? NAME_START : 0;
        bits |= byte < 128 && isNameChar(byte) ? NAME_CHARACTER : 0;
        bits |= c == '"' || c == '\'' || c == '<' || c == '&' || (isSpace(c) && c != ' ') ? STOPS_VALUE : 0;
        bits |= (bits & NAME_CHARACTER) == 0 ? NO_ASCII_NAME_CHARACTER : 0;
        classes[byte] = static_cast<unsigned char>(bits);
    }
    return classes;
}

inline constexpr std::array<unsigned char, 256> byteClasses = makeByteClasses();

}  // namespace detail

constexpr unsigned char classOf(char a_c) { return detail::byteClasses[static_cast<unsigned char>(a_c)]; }

constexpr bool endsElementName(char a_c) { return (classOf(a_c) & ENDS_ELEMENT_NAME) != 0; }

// The end of the raw name at the position: the first byte of the class
// a_ends. a_plain: the name is not empty and of ASCII name characters only,
// so an XML name without further check.
inline char const* scanName(char const* a_position, char const* a_end, unsigned char a_ends, bool& a_plain) {
    char const* const begin = a_position;
    unsigned char const stops = a_ends | NO_ASCII_NAME_CHARACTER;
    while (a_position < a_end && (classOf(*a_position) & stops) == 0) {
        ++a_position;
    }
    a_plain = a_position > begin && (classOf(*begin) & NAME_START) != 0;
    if (a_position < a_end && (classOf(*a_position) & a_ends) == 0) {
        a_plain = false;  // a byte that is no ASCII name character
        while (a_position < a_end && (classOf(*a_position) & a_ends) == 0) {
            ++a_position;
        }
    }
    return a_position;
}

// True when the text (UTF-8) is an XML name.
bool isXmlName(std::string_view a_name);

// True when the ASCII byte may continue an entity name (bytes beyond ASCII
// may too, and are checked with the whole name).
constexpr bool continuesAsciiName(unsigned char a_byte) {
    return a_byte >= 0x80 || (detail::byteClasses[a_byte] & NAME_CHARACTER) != 0;
}

// A name or other text from a document as messages show it: cut after 60
// characters, bytes and characters XML cannot hold replaced.
std::string shown(std::string_view a_text);

}  // namespace base::xml
