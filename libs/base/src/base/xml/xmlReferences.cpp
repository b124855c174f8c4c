/*
 * Finds faulty references and characters in raw XML text and turns raw text into its value. One
 * parser of numeric references serves the checks, the decoding and the messages, so they agree on
 * what a reference is. The decoders report no faults, so findMalformedReference has to accept a
 * text before it is decoded. Whether XML can hold a character is a separate question, answered by
 * findUnstorable on the raw text.
 */
#include "base/xml/xmlReferences.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/core/stringtools.h"
#include "base/text/storableText.h"
#include "base/text/utf8Lead.h"
#include "base/xml/xmlNames.h"

namespace base::xml {

namespace {

using stringtools::concat;

// The named references and their characters.
struct NamedReference {
    // With the ';' included, comparing a prefix is enough: "lt;" does not match the start of
    // "ltx;".
    std::string_view name;  // with the ';'
    char character;
};
NamedReference const namedReferences[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};

// The code of the numeric reference at the text ("&#...;") and its length;
// length 0 when it is malformed or names no character.
std::pair<unsigned long, std::size_t> numericReference(std::string_view a_text) {
    // Skips "&#", which the callers have already found.
    std::size_t position = 2;
    bool const hexadecimal = a_text.size() > position && a_text[position] == 'x';
    position += hexadecimal ? 1 : 0;
    std::size_t const digits = position;
    unsigned long code = 0;
    // The bound on the code ends the loop before a long run of digits can overflow: a code of at
    // most 0x10FFFF grows in one step to at most 0x10FFFFF, which fits 32 bits.
    while (position < a_text.size() && code <= 0x10FFFF) {
        char const c = a_text[position];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hexadecimal && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hexadecimal && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        code = code * (hexadecimal ? 16 : 10) + static_cast<unsigned long>(digit);
        ++position;
    }
    // Requires a digit, the closing ';' and a code that is neither zero nor a surrogate. "&#x41;"
    // gives code 0x41 and length 6, "&#;" gives length 0. Control characters such as U+1 pass
    // here; refusing them is left to findUnstorable.
    bool const valid = position > digits && position < a_text.size() && a_text[position] == ';' && code != 0 &&
                       code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return {code, valid ? position + 1 : 0};
}

// The branches write one to four bytes, the lead byte holding the highest bits and each further
// byte six more. The code 0x20AC takes the third branch and gives E2 82 AC.
void appendUtf8(unsigned long a_code, std::string& a_text) {
    if (a_code < 0x80) {
        a_text += static_cast<char>(a_code);
    } else if (a_code < 0x800) {
        a_text += static_cast<char>(0xC0 | (a_code >> 6));
        a_text += static_cast<char>(0x80 | (a_code & 0x3F));
    } else if (a_code < 0x10000) {
        a_text += static_cast<char>(0xE0 | (a_code >> 12));
        a_text += static_cast<char>(0x80 | ((a_code >> 6) & 0x3F));
        a_text += static_cast<char>(0x80 | (a_code & 0x3F));
    } else {
        a_text += static_cast<char>(0xF0 | (a_code >> 18));
        a_text += static_cast<char>(0x80 | ((a_code >> 12) & 0x3F));
        a_text += static_cast<char>(0x80 | ((a_code >> 6) & 0x3F));
        a_text += static_cast<char>(0x80 | (a_code & 0x3F));
    }
}

std::string codePoint(unsigned long a_code) { return concat("U+", std::hex, std::uppercase, a_code); }

// Appends the character of the reference at the start of the text and
// returns the reference's length; the text is well-formed (see
// findMalformedReference).
std::size_t appendReference(std::string_view a_reference, std::string& a_text) {
    if (a_reference.size() > 1 && a_reference[1] == '#') {
        auto const [code, length] = numericReference(a_reference);
        appendUtf8(code, a_text);
        // At least 1, because decode steps on by this length; with 0 it would meet the same '&'
        // again without end.
        return std::max<std::size_t>(length, 1);
    }
    for (NamedReference const& reference : namedReferences) {
        if (a_reference.substr(1, reference.name.size()) == reference.name) {
            a_text += reference.character;
            return 1 + reference.name.size();
        }
    }
    // Without a match only the '&' is copied and taken, and what follows it is treated as ordinary
    // text.
    a_text += '&';
    return 1;
}

// Appends the raw text with references replaced and the raw white space
// that a_isWhiteSpace picks given to a_whiteSpace: (the text, the offset of
// the byte, the target) -> the number of bytes it took.
template <typename IsWhiteSpace, typename WhiteSpace>
void decode(std::string_view a_raw, std::string& a_text, IsWhiteSpace const& a_isWhiteSpace,
            WhiteSpace const& a_whiteSpace) {
    // The start of the stretch not yet copied. Plain characters are only passed over and then
    // appended in one piece when a reference, a picked white space or the end is reached.
    std::size_t position = 0;
    for (std::size_t at = 0; at < a_raw.size(); ++at) {
        char const c = a_raw[at];
        if (c != '&' && !a_isWhiteSpace(c)) {
            continue;
        }
        a_text.append(a_raw.data() + position, at - position);
        std::size_t const length =
            c == '&' ? appendReference(a_raw.substr(at), a_text) : a_whiteSpace(a_raw, at, a_text);
        position = at + length;
        // The loop's own increment then lands on the first byte after the replaced part. Output is
        // never read again, so "&amp;lt;" becomes "&lt;" and not '<'.
        at = position - 1;
    }
    a_text.append(a_raw.data() + position, a_raw.size() - position);
}

// A carriage return, followed by a line feed or not, as one character.
std::size_t lineEnd(std::string_view a_raw, std::size_t a_at) {
    return a_raw[a_at] == '\r' && a_at + 1 < a_raw.size() && a_raw[a_at + 1] == '\n' ? 2 : 1;
}

}  // namespace

// Stops at the first fault, and sets a_reason only then. A numeric reference is judged by
// numericReference alone; a named one must first have the form of a name and then be one of the
// predefined five.
std::size_t findMalformedReference(std::string_view a_raw, std::string& a_reason) {
    for (std::size_t at = a_raw.find('&'); at != std::string_view::npos; at = a_raw.find('&', at + 1)) {
        std::string_view const rest = a_raw.substr(at);
        if (rest.size() > 1 && rest[1] == '#') {
            if (numericReference(rest).second == 0) {
                a_reason = "invalid character reference";
                return at;
            }
            continue;
        }
        // An entity name runs up to ';'; ASCII that no name holds ends it early.
        std::size_t end = 1;
        // Bytes beyond ASCII are let through here and judged by isXmlName below. In "a & b" the
        // blank ends the name at once, so the empty name is refused.
        while (end < rest.size() && rest[end] != ';' && continuesAsciiName(static_cast<unsigned char>(rest[end]))) {
            ++end;
        }
        std::string_view const entity = rest.substr(1, end - 1);
        if (end == rest.size() || rest[end] != ';' || !isXmlName(entity)) {
            a_reason = "'&' begins no reference (write &amp;)";
            return at;
        }
        // The comparison is exact, so "&LT;" counts as undefined.
        bool const known = std::any_of(std::begin(namedReferences), std::end(namedReferences),
                                       [&rest](NamedReference const& a_reference) {
                                           return rest.substr(1, a_reference.name.size()) == a_reference.name;
                                       });
        if (!known) {
            a_reason =
                concat("the entity &", shown(entity), "; is not defined (only &lt; &gt; &amp; &apos; &quot; are)");
            return at;
        }
    }
    return std::string_view::npos;
}

// Raw "\r\n" becomes one blank because lineEnd takes both bytes, while "\n\n" becomes two. "&#10;"
// starts with '&' and so goes to appendReference, which keeps it a line feed.
void decodeAttribute(std::string_view a_raw, std::string& a_value) {
    decode(
        a_raw, a_value, [](char a_c) { return a_c == '\t' || a_c == '\n' || a_c == '\r'; },
        [](std::string_view a_text, std::size_t a_at, std::string& a_target) {
            a_target += ' ';
            return lineEnd(a_text, a_at);
        });
}

// Only the carriage return is picked, so tabs and line feeds are copied unchanged.
void decodeText(std::string_view a_raw, std::string& a_text) {
    decode(
        a_raw, a_text, [](char a_c) { return a_c == '\r'; },
        [](std::string_view a_source, std::size_t a_at, std::string& a_target) {
            a_target += '\n';
            return lineEnd(a_source, a_at);
        });
}

// Does not use decode, since in a CDATA section an '&' is ordinary text that must stay.
void appendWithLineFeeds(std::string_view a_raw, std::string& a_text) {
    std::size_t position = 0;
    for (std::size_t at = a_raw.find('\r'); at != std::string_view::npos; at = a_raw.find('\r', position)) {
        a_text.append(a_raw.data() + position, at - position);
        a_text += '\n';
        position = at + lineEnd(a_raw, at);
    }
    a_text.append(a_raw.data() + position, a_raw.size() - position);
}

std::size_t findUnstorable(std::string_view a_raw, bool a_references) {
    for (std::size_t at = 0; at < a_raw.size();) {
        auto const byte = static_cast<unsigned char>(a_raw[at]);
        if (byte >= 0x20 && byte < 0x80 && byte != '&') {  // the common case: printable ASCII
            ++at;
            continue;
        }
        // Only numeric references can name a character XML cannot hold; the five named ones give
        // printable ASCII, so their '&' is passed below as a single character. A malformed
        // reference is no finding here either, and the scan goes on after its '&'.
        if (a_references && byte == '&' && at + 1 < a_raw.size() && a_raw[at + 1] == '#') {
            auto const [code, length] = numericReference(a_raw.substr(at));
            if (length != 0 && !isXmlChar(code)) {
                return at;
            }
            at += length != 0 ? length : 1;
            continue;
        }
        unsigned long code = 0;
        std::size_t const length = decodeUtf8(a_raw, at, code);
        // Control bytes below 0x20 get here as well, so isXmlChar decides which of them may stand
        // in the text.
        if (length == 0 || !isXmlChar(code)) {
            return at;
        }
        at += length;
    }
    return std::string_view::npos;
}

// The offset must come from findUnstorable for the same text. An '&' there means a numeric
// reference, since the character '&' itself is never a finding.
std::string describeUnstorable(std::string_view a_raw, std::size_t a_offset) {
    unsigned long code = 0;
    if (a_raw[a_offset] == '&') {
        code = numericReference(a_raw.substr(a_offset)).first;
        return concat("a reference to the character ", codePoint(code), ", which XML cannot hold");
    }
    if (decodeUtf8(a_raw, a_offset, code) == 0) {
        return "a byte that is not UTF-8";
    }
    return concat("the character ", codePoint(code), ", which XML cannot hold");
}

// The text may go on after the reference. a_code is left alone when the text does not begin with
// "&#", but is overwritten when the reference proves malformed, so use it only after true.
bool readCharacterReference(std::string_view a_text, unsigned long& a_code) {
    if (a_text.size() < 2 || a_text[0] != '&' || a_text[1] != '#') {
        return false;
    }
    auto const [code, length] = numericReference(a_text);
    a_code = code;
    return length != 0;
}

}  // namespace base::xml
