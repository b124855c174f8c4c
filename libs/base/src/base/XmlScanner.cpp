/*
 * Splits an XML document held in memory into tokens, one for each call of next(), and checks its
 * form on the way. Tokens and attributes are views into the document, so its bytes must outlive
 * them, and references in them are checked but left undecoded until decode is called. m_position
 * moves forward through the document while m_open holds the elements not yet closed, against which
 * closing tags are matched. A fault goes through fail, which works out line and column, calls the
 * handler and does not return. Byte tables built at start-up keep the scan of names and values
 * short.
 */
#include "base/XmlScanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "base/storableText.h"
#include "base/stringtools.h"
#include "base/utf8Lead.h"
#include "base/xmlLimits.h"

namespace base {

namespace {

using stringtools::concat;

bool isSpace(char a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n'; }

// The '<' ends a name too, so that an unclosed tag does not take in the next one: in "<a<b>" the
// name is "a", and the second '<' is then reported by startTag.
bool endsElementName(char a_c) { return isSpace(a_c) || a_c == '>' || a_c == '/' || a_c == '?' || a_c == '<'; }

bool endsAttributeName(char a_c) {
    return isSpace(a_c) || a_c == '!' || a_c == '/' || a_c == '<' || a_c == '=' || a_c == '>' || a_c == '?';
}

bool endsTarget(char a_c) { return isSpace(a_c) || a_c == '?'; }

bool startsWith(char const* a_position, char const* a_end, std::string_view a_prefix) {
    // The length is compared first, so that memcmp does not read beyond a_end near the end of the
    // document.
    return static_cast<std::size_t>(a_end - a_position) >= a_prefix.size() &&
           std::memcmp(a_position, a_prefix.data(), a_prefix.size()) == 0;
}

// XML 1.0 (fifth edition) NameStartChar and NameChar.
bool isNameStartChar(unsigned long a_c) {
    // The gaps at 0xD7 and 0xF7 leave out the multiplication and division signs. A ':' counts as a
    // plain name character; prefixes get no treatment of their own.
    return a_c == ':' || (a_c >= 'A' && a_c <= 'Z') || a_c == '_' || (a_c >= 'a' && a_c <= 'z') ||
           (a_c >= 0xC0 && a_c <= 0xD6) || (a_c >= 0xD8 && a_c <= 0xF6) || (a_c >= 0xF8 && a_c <= 0x2FF) ||
           (a_c >= 0x370 && a_c <= 0x37D) || (a_c >= 0x37F && a_c <= 0x1FFF) || (a_c >= 0x200C && a_c <= 0x200D) ||
           (a_c >= 0x2070 && a_c <= 0x218F) || (a_c >= 0x2C00 && a_c <= 0x2FEF) || (a_c >= 0x3001 && a_c <= 0xD7FF) ||
           (a_c >= 0xF900 && a_c <= 0xFDCF) || (a_c >= 0xFDF0 && a_c <= 0xFFFD) || (a_c >= 0x10000 && a_c <= 0xEFFFF);
}

bool isNameChar(unsigned long a_c) {
    return isNameStartChar(a_c) || a_c == '-' || a_c == '.' || (a_c >= '0' && a_c <= '9') || a_c == 0xB7 ||
           (a_c >= 0x300 && a_c <= 0x36F) || (a_c >= 0x203F && a_c <= 0x2040);
}

// Per ASCII byte: 2 may start a name, 1 may continue one, 0 neither.
std::array<unsigned char, 128> makeAsciiNameTable() {
    std::array<unsigned char, 128> table{};
    for (unsigned c = 0; c < 128; ++c) {
        table[c] = isNameStartChar(c) ? 2 : isNameChar(c) ? 1 : 0;
    }
    return table;
}

// Must stay defined before g_classes: makeByteClasses reads this table, and the two are
// initialized in the order of their definitions.
std::array<unsigned char, 128> const g_asciiName = makeAsciiNameTable();

// Per byte, as bits: where it ends a name, whether an ASCII name may begin
// with it or hold it, and whether it stops the scan of an attribute value.
enum : unsigned char {
    ENDS_ELEMENT_NAME = 1,
    ENDS_ATTRIBUTE_NAME = 2,
    ENDS_DOCUMENT_TYPE_NAME = 4,
    NAME_START = 8,
    NAME_CHARACTER = 16,
    STOPS_VALUE = 32,
    // The opposite of NAME_CHARACTER, as a bit of its own, so that scanName can test "ends the
    // name" and "is no ASCII name character" with a single mask. Bytes from 0x80 on have it set as
    // well.
    NO_ASCII_NAME_CHARACTER = 64,
};

std::array<unsigned char, 256> makeByteClasses() {
    std::array<unsigned char, 256> classes{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        char const c = static_cast<char>(byte);
        unsigned char& bits = classes[byte];
        bits |= endsElementName(c) ? ENDS_ELEMENT_NAME : 0;
        bits |= endsAttributeName(c) ? ENDS_ATTRIBUTE_NAME : 0;
        bits |= isSpace(c) || c == '[' || c == '>' ? ENDS_DOCUMENT_TYPE_NAME : 0;
        bits |= byte < 128 && g_asciiName[byte] == 2 ? NAME_START : 0;
        bits |= byte < 128 && g_asciiName[byte] >= 1 ? NAME_CHARACTER : 0;
        bits |= c == '"' || c == '\'' || c == '<' || c == '&' ? STOPS_VALUE : 0;
        // Derived from the bits set above, so it has to come after NAME_CHARACTER.
        bits |= (bits & NAME_CHARACTER) == 0 ? NO_ASCII_NAME_CHARACTER : 0;
    }
    return classes;
}

std::array<unsigned char, 256> const g_classes = makeByteClasses();

// The cast matters where char is signed: a byte from 0x80 on would otherwise be a negative index.
unsigned char classOf(char a_c) { return g_classes[static_cast<unsigned char>(a_c)]; }

char const* skipSpaces(char const* a_position, char const* a_end) {
    while (a_position < a_end && isSpace(*a_position)) {
        ++a_position;
    }
    return a_position;
}

// The end of the raw name at the position: the first byte of the class
// a_ends. a_plain: the name is not empty and of ASCII name characters only,
// so an XML name without further check.
char const* scanName(char const* a_position, char const* a_end, unsigned char a_ends, bool& a_plain) {
    char const* const begin = a_position;
    // The first loop stops at an end of the name or at a byte that needs a closer look. For
    // "size=" it runs to the '=' and the name is plain; for a name with a UTF-8 letter it stops at
    // that letter's first byte, and the second loop goes on to the real end.
    unsigned char const stops = a_ends | NO_ASCII_NAME_CHARACTER;
    while (a_position < a_end && (classOf(*a_position) & stops) == 0) {
        ++a_position;
    }
    // "1a" consists of name characters but may not begin with a digit, so it is not plain and the
    // caller's isXmlName refuses it. The length test comes first because begin may be a_end.
    a_plain = a_position > begin && (classOf(*begin) & NAME_START) != 0;
    if (a_position < a_end && (classOf(*a_position) & a_ends) == 0) {
        a_plain = false;  // a byte that is no ASCII name character
        while (a_position < a_end && (classOf(*a_position) & a_ends) == 0) {
            ++a_position;
        }
    }
    return a_position;
}

bool isXmlName(std::string_view a_name) {
    if (a_name.empty()) {
        return false;
    }
    for (std::size_t position = 0; position < a_name.size();) {
        auto const byte = static_cast<unsigned char>(a_name[position]);
        if (byte < 0x80) {
            // The first character needs class 2, later ones at least class 1: "a-" is a name, "-a"
            // is not.
            if (g_asciiName[byte] < (position == 0 ? 2 : 1)) {
                return false;
            }
            ++position;
            continue;
        }
        unsigned long code = 0;
        // A length of 0 means that the bytes are no UTF-8 character; such a name is refused, and
        // the loop could not move on with it.
        std::size_t const length = decodeUtf8(a_name, position, code);
        if (length == 0 || !(position == 0 ? isNameStartChar(code) : isNameChar(code))) {
            return false;
        }
        position += length;
    }
    return true;
}

// A name as messages show it.
std::string shown(std::string_view a_text) {
    constexpr std::size_t most = 60;
    // Cut before the conversion, so that a very long name costs no more than its first 60 bytes.
    std::string const text = toStorableText(std::string(a_text.substr(0, most)));
    return a_text.size() > most ? text + "..." : text;
}

// The named references and their characters.
struct NamedReference {
    std::string_view name;  // with the ';'
    char character;
};
// The ';' belongs to the name so that a comparison of the beginning is exact: "&ltd;" does not
// match "lt;".
NamedReference const namedReferences[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};

// The code of the numeric reference at the text ("&#...;") and its length;
// length 0 when it is malformed or names no character.
std::pair<unsigned long, std::size_t> numericReference(std::string_view a_text) {
    // Starts behind "&#", which the caller has already seen.
    std::size_t position = 2;
    // Only a small 'x' marks a hexadecimal number; with "&#X41;" the 'X' is no digit and the
    // reference is malformed.
    bool const hexadecimal = a_text.size() > position && a_text[position] == 'x';
    position += hexadecimal ? 1 : 0;
    std::size_t const digits = position;
    unsigned long code = 0;
    // Stopping once the code is above 0x10FFFF keeps it from overflowing, however many digits
    // follow: the largest value reached is 0x10FFFF * 16 + 15, which fits in 32 bits.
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
    // Needs at least one digit and the ';', and refuses 0, surrogates and codes above 0x10FFFF. A
    // control character such as "&#1;" passes here; whether XML can hold it is decided by
    // findUnstorable.
    bool const valid = position > digits && position < a_text.size() && a_text[position] == ';' && code != 0 &&
                       code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return {code, valid ? position + 1 : 0};
}

void appendUtf8(unsigned long a_code, std::string& a_text) {
    if (a_code < 0x80) {
        a_text += static_cast<char>(a_code);
    } else if (a_code < 0x800) {
        a_text += static_cast<char>(0xC0 | (a_code >> 6));
        a_text += static_cast<char>(0x80 | (a_code & 0x3F));
    } else if (a_code < 0x10000) {
        // Three bytes, for example for U+20AC: 0xE0 | 2 is E2, 0x80 | 0x02 is 82 and 0x80 | 0x2C
        // is AC.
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

}  // namespace

XmlScanner::XmlScanner(std::string_view a_document, Failure a_failure)
    : m_document(a_document),
      m_failure(std::move(a_failure)),
      m_position(a_document.data()),
      m_end(a_document.data() + a_document.size()),
      m_start(a_document.data()),
      m_lineCursor(a_document.data()),
      m_lineBegin(a_document.data()) {
    // m_start moves behind the byte order mark as well, because instruction accepts an XML
    // declaration only exactly at m_start.
    if (startsWith(m_position, m_end, "\xEF\xBB\xBF")) {
        m_position += 3;
        m_start = m_position;
    }
    // Looked for once over the whole document, before the first token, so the scanning loops need
    // no test of their own for it.
    auto const* const zero =
        static_cast<char const*>(std::memchr(m_position, '\0', static_cast<std::size_t>(m_end - m_position)));
    if (zero != nullptr) {
        fail(zero, "the document holds a NUL byte");
    }
}

// Puts the scanner in the state it has behind a root element, for a document whose root was read
// elsewhere. With m_rootSeen a document type is refused, and with m_start null no position equals
// the start, so an XML declaration is refused too.
void XmlScanner::continueAfterRootElement() {
    m_rootSeen = true;
    m_afterRoot = true;
    m_start = nullptr;
}

XmlScanner::Token const& XmlScanner::next() {
    // The returned reference is to this member, so a caller that needs a token after the following
    // call must copy it.
    m_token = Token();
    // An empty element such as "<a/>" gives two tokens: startTag has returned its start and left
    // it on m_open, and this call delivers the end without reading anything. Callers thus see the
    // same sequence as for "<a></a>".
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_token.kind = Token::Kind::endElement;
        m_token.name = m_open.back().name;
        m_token.position = m_position;
        m_open.pop_back();
        m_afterRoot = m_open.empty();
        return m_token;
    }
    // Instructions, the XML declaration and the document type make no token: after them the loop
    // goes round and sets the token's position anew.
    while (true) {
        // Between elements at the top level white space means nothing; inside an element it is
        // part of the text token.
        if (m_open.empty()) {
            skipWhiteSpace();
        }
        m_token.position = m_position;
        // At the end of the document the token keeps its default kind and has just a position.
        // Further calls give the same again.
        if (m_position == m_end) {
            if (!m_open.empty()) {
                fail(m_end, "the document ends inside " + describeOpen());
            }
            return m_token;
        }
        if (*m_position != '<') {
            if (m_open.empty()) {
                fail(m_position, "text outside the root element");
            }
            // Text runs to the next '<'. Without one it runs to the end of the document; that text
            // is still returned, and the following call reports the element left open.
            auto const* const open =
                static_cast<char const*>(std::memchr(m_position, '<', static_cast<std::size_t>(m_end - m_position)));
            char const* const end = open == nullptr ? m_end : open;
            m_token.kind = Token::Kind::text;
            m_token.text = std::string_view(m_position, static_cast<std::size_t>(end - m_position));
            checkReferences(m_token.text);
            // XML allows this sequence in text only as the end of a CDATA section. References are
            // checked before it, so a bad reference anywhere in the same text is reported first.
            std::size_t const cdataEnd = m_token.text.find("]]>");
            if (cdataEnd != std::string_view::npos) {
                fail(m_position + cdataEnd, "']]>' in text (write ]]&gt;)");
            }
            m_position = end;
            return m_token;
        }
        char const* const start = m_position;
        // The longer beginnings are tested before the bare "<!", which would otherwise catch
        // comments, CDATA sections and the document type.
        if (startsWith(start, m_end, "</")) {
            endTag();
            return m_token;
        }
        if (startsWith(start, m_end, "<?")) {
            instruction();
        } else if (startsWith(start, m_end, "<!--")) {
            comment(start);
            m_token.kind = Token::Kind::comment;
            // Without the 4 characters that open the comment and the 3 that close it: for
            // "<!--x-->" m_position is start + 8, which leaves 8 - 3 - 4 = 1 character.
            m_token.text = std::string_view(start + 4, static_cast<std::size_t>(m_position - 3 - (start + 4)));
            return m_token;
        } else if (startsWith(start, m_end, "<![CDATA[")) {
            if (m_open.empty()) {
                fail(start, "a CDATA section outside the root element");
            }
            m_position += 9;
            skipPast("]]>", start, "CDATA section");
            m_token.kind = Token::Kind::cdata;
            m_token.text = std::string_view(start + 9, static_cast<std::size_t>(m_position - 3 - (start + 9)));
            return m_token;
        } else if (startsWith(start, m_end, "<!DOCTYPE")) {
            documentType();
        } else if (startsWith(start, m_end, "<!")) {
            fail(start, "'<!' begins no comment, CDATA section or document type");
        } else {
            startTag();
            return m_token;
        }
    }
}

// Returns an empty view when no name stands here, which the caller reports in its own words. Only
// a name that scanName does not find plain goes through the slower isXmlName.
std::string_view XmlScanner::name(unsigned char a_ends, char const* a_what) {
    char const* const begin = m_position;
    bool plain = false;
    m_position = scanName(begin, m_end, a_ends, plain);
    std::string_view const text(begin, static_cast<std::size_t>(m_position - begin));
    if (!plain && !text.empty() && !isXmlName(text)) {
        failWith(begin, "the ", a_what, " name '", shown(text), "' is no XML name");
    }
    return text;
}

// The tag is read through local pointers and its faults are raised out of
// line: this is the reader's innermost loop.
void XmlScanner::startTag() {
    char const* const start = m_position++;
    std::string_view const element = name(ENDS_ELEMENT_NAME, "element");
    if (element.empty()) {
        failWith(m_position, "an element name must follow '<'");
    }
    // Tested before this element is added, so MAX_NESTING_DEPTH elements may be open at once and
    // the next one fails.
    if (m_open.size() == xml::MAX_NESTING_DEPTH) {
        fail(start, concat("the elements are nested deeper than ", xml::MAX_NESTING_DEPTH, " levels"));
    }
    m_rootSeen = true;
    // Cleared by a start tag alone, so the attributes of the latest element stay there while text
    // and closing tags are read.
    m_attributes.clear();
    char const* const end = m_end;
    char const* position = m_position;
    // One bit per attribute, chosen by its name's length and ends: an
    // attribute whose bit is set already is compared with the earlier ones.
    std::uint64_t seen = 0;
    while (true) {
        char const* const attributeBegin = skipSpaces(position, end);
        if (attributeBegin == end) {
            failWith(start, "the start tag of <", element, "> is not closed");
        }
        if (*attributeBegin == '>') {
            position = attributeBegin + 1;
            break;
        }
        // A '/' without '>' behind it falls through to the attribute scan, where it gives an empty
        // name and is reported.
        if (*attributeBegin == '/' && attributeBegin + 1 < end && attributeBegin[1] == '>') {
            // The element is still pushed on m_open below; next() takes it off again when it
            // delivers the end.
            m_pendingEnd = true;
            position = attributeBegin + 2;
            break;
        }
        bool plain = false;
        position = scanName(attributeBegin, end, ENDS_ATTRIBUTE_NAME, plain);
        std::string_view const attribute(attributeBegin, static_cast<std::size_t>(position - attributeBegin));
        if (attribute.empty()) {
            failWith(position, "an attribute or the end of the start tag of <", element, "> must follow");
        }
        if (!plain && !isXmlName(attribute)) {
            failWith(attributeBegin, "the attribute name '", shown(attribute), "' is no XML name");
        }
        // The byte before is the end of the element name or of the last value. In a="1"b="2" it is
        // a quote, so b is refused.
        if (!isSpace(attributeBegin[-1])) {
            failWith(attributeBegin, "white space must come before the attribute ", attribute);
        }
        // For "id" this is 2 * 7 + 105 * 3 + 100 = 429, and 429 & 63 gives bit 45. Equal names
        // have equal bits, so no duplicate is missed; different names may share one, which is why
        // a set bit leads to a comparison and not straight to a failure.
        std::uint64_t const bit = std::uint64_t(1)
                                  << ((attribute.size() * 7 + static_cast<unsigned char>(attribute.front()) * 3 +
                                       static_cast<unsigned char>(attribute.back())) &
                                      63);
        if ((seen & bit) != 0) {
            for (Attribute const& earlier : m_attributes) {
                if (earlier.name == attribute) {
                    failWith(attributeBegin, "the attribute ", attribute, " is given twice in <", element, ">");
                }
            }
        }
        seen |= bit;
        // Eq, then the quoted value.
        position = skipSpaces(position, end);
        if (position == end || *position != '=') {
            failWith(position, "'=' must follow the attribute name ", attribute);
        }
        position = skipSpaces(position + 1, end);
        if (position == end || (*position != '"' && *position != '\'')) {
            failWith(position, "a quoted value must follow ", attribute, "=");
        }
        char const quote = *position;
        char const* const valueBegin = position + 1;
        char const* valueEnd = valueBegin;
        bool references = false;
        while (true) {
            // Both kinds of quote stop this loop. The one that did not open the value is stepped
            // over, so a value in single quotes may hold double quotes.
            while (valueEnd < end && (classOf(*valueEnd) & STOPS_VALUE) == 0) {
                ++valueEnd;
            }
            if (valueEnd == end) {
                failWith(position, "the value of the attribute ", attribute, " is not closed");
            }
            if (*valueEnd == quote) {
                break;
            }
            if (*valueEnd == '<') {
                failWith(valueEnd, "'<' in the value of the attribute ", attribute, " (write &lt;)");
            }
            // Remembered so that a value without '&' is not searched a second time.
            references = references || *valueEnd == '&';
            ++valueEnd;
        }
        std::string_view const value(valueBegin, static_cast<std::size_t>(valueEnd - valueBegin));
        if (references) {
            checkReferences(value);
        }
        m_attributes.push_back(Attribute{attribute, value});
        position = valueEnd + 1;
    }
    // The member is brought up to date only here; until then the loop moves its local copy and
    // gives failures their positions explicitly.
    m_position = position;
    m_open.push_back(OpenElement{element, start});
    m_token.kind = Token::Kind::startElement;
    m_token.name = element;
    m_token.position = start;
}

void XmlScanner::endTag() {
    char const* const start = m_position;
    m_position += 2;
    char const* const nameBegin = m_position;
    // The name is not checked as an XML name: it has to equal the name of the open element, which
    // was. Until that is known it can hold anything, so messages pass it through shown.
    while (m_position < m_end && !endsElementName(*m_position)) {
        ++m_position;
    }
    std::string_view const element(nameBegin, static_cast<std::size_t>(m_position - nameBegin));
    skipWhiteSpace();
    if (m_position == m_end || *m_position != '>') {
        fail(m_position, concat("'>' must end the closing tag </", shown(element), ">"));
    }
    ++m_position;
    if (m_open.empty()) {
        fail(start, concat("</", shown(element), "> closes no element"));
    }
    if (element != m_open.back().name) {
        fail(start, concat("</", shown(element), "> does not close ", describeOpen()));
    }
    m_token.kind = Token::Kind::endElement;
    m_token.name = element;
    m_token.position = start;
    m_open.pop_back();
    m_afterRoot = m_open.empty();
}

void XmlScanner::instruction() {
    char const* const start = m_position;
    m_position += 2;
    char const* const targetBegin = m_position;
    while (m_position < m_end && !endsTarget(*m_position)) {
        ++m_position;
    }
    std::string_view const target(targetBegin, static_cast<std::size_t>(m_position - targetBegin));
    if (target == "xml") {
        // Also refuses a declaration inside the internal subset, which calls this method too.
        if (start != m_start) {
            fail(start, "the XML declaration is allowed only at the start of the document");
        }
        declaration(start);
        return;
    }
    // Four characters are taken so that only a target of exactly three letters can equal "xml":
    // "XML" is reserved, while "xml-stylesheet" gives "xml-" and is allowed. Setting bit 0x20
    // makes ASCII letters small.
    std::string lower(target.substr(0, 4));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char a_c) { return a_c | 0x20; });
    if (target.empty() || !isXmlName(target) || lower == "xml") {
        fail(targetBegin, target.empty() ? std::string("a target must follow '<?'")
                                         : concat("the processing instruction target '", shown(target), "' is ",
                                                  lower == "xml" ? "reserved" : "no XML name"));
    }
    // Without content the end may follow the target directly; otherwise white space must separate
    // the two.
    if (startsWith(m_position, m_end, "?>")) {
        m_position += 2;
        return;
    }
    requireWhiteSpace("after the processing instruction target");
    char const* const contentBegin = m_position;
    skipPast("?>", start, "processing instruction");
    checkCharacters(std::string_view(contentBegin, static_cast<std::size_t>(m_position - 2 - contentBegin)),
                    "processing instruction");
}

void XmlScanner::declaration(char const* a_start) {
    // version, then optionally encoding and standalone, in this order.
    auto const malformed = [this]() { fail(m_position, "the XML declaration is malformed"); };
    // Reads '=' and a quoted value, leaves m_position behind the closing quote and returns what is
    // between the quotes. The steps after a call of malformed rely on its not returning.
    auto const value = [&]() {
        skipWhiteSpace();
        if (m_position == m_end || *m_position != '=') {
            malformed();
        }
        ++m_position;
        skipWhiteSpace();
        if (m_position == m_end || (*m_position != '"' && *m_position != '\'')) {
            malformed();
        }
        char const* const begin = m_position + 1;
        char const* end = begin;
        // Stops at '>' too, so that a missing quote is noticed within the declaration and not at
        // some quote far down the document.
        while (end < m_end && *end != *m_position && *end != '>') {
            ++end;
        }
        if (end == m_end || *end != *m_position) {
            malformed();
        }
        m_position = end + 1;
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    };
    bool spaced = skipWhiteSpace();
    if (!spaced || !startsWith(m_position, m_end, "version")) {
        malformed();
    }
    m_position += 7;
    std::string_view text = value();
    // Accepts "1." with one or more digits, so "1.0" and "1.1" pass, "1." and "2.0" do not. The
    // position is set back to the value so that the message points at it.
    if (text.size() < 3 || text.substr(0, 2) != "1." ||
        text.find_first_not_of("0123456789", 2) != std::string_view::npos) {
        m_position = text.data();
        malformed();
    }
    spaced = skipWhiteSpace();
    // Without white space before it the keyword is not looked at, and the test for "?>" below
    // reports the declaration as malformed.
    if (spaced && startsWith(m_position, m_end, "encoding")) {
        m_position += 8;
        text = value();
        // Only the form of the name is checked: a letter first, then letters, digits, '.', '_' or
        // '-'. The name is not kept.
        bool valid = !text.empty() && ((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z');
        for (char const c : text) {
            valid = valid && (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                              c == '_' || c == '-');
        }
        if (!valid) {
            m_position = text.data();
            malformed();
        }
        spaced = skipWhiteSpace();
    }
    if (spaced && startsWith(m_position, m_end, "standalone")) {
        m_position += 10;
        text = value();
        if (text != "yes" && text != "no") {
            m_position = text.data();
            malformed();
        }
        skipWhiteSpace();
    }
    if (m_position == m_end) {
        fail(a_start, "the XML declaration is not closed");
    }
    if (!startsWith(m_position, m_end, "?>")) {
        malformed();
    }
    m_position += 2;
}

void XmlScanner::documentType() {
    char const* const start = m_position;
    m_position += 9;
    if (m_rootSeen || m_documentTypeSeen) {
        fail(start, "the document type must come once, before the root element");
    }
    m_documentTypeSeen = true;
    requireWhiteSpace("after <!DOCTYPE");
    if (name(ENDS_DOCUMENT_TYPE_NAME, "document type").empty()) {
        fail(m_position, "a name must follow <!DOCTYPE");
    }
    bool const spaced = skipWhiteSpace();
    bool const system = startsWith(m_position, m_end, "SYSTEM");
    bool const isPublic = startsWith(m_position, m_end, "PUBLIC");
    if (spaced && (system || isPublic)) {
        m_position += 6;
        requireWhiteSpace("after SYSTEM or PUBLIC");
        char const* const literal = m_position + 1;
        quotedLiteral("identifier");
        if (isPublic) {
            // quotedLiteral has left m_position behind the closing quote, so one less is the end
            // of the identifier.
            std::string_view const identifier(literal, static_cast<std::size_t>(m_position - 1 - literal));
            std::size_t const bad = identifier.find_first_not_of(
                " \r\nabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-'()+,./:=?;!*#@$_%");
            if (bad != std::string_view::npos) {
                fail(literal + bad, "the public identifier holds a character it cannot hold");
            }
            // A public identifier must be followed by a system identifier; after SYSTEM there is
            // just the one literal.
            requireWhiteSpace("after the public identifier");
            quotedLiteral("system identifier");
        }
        skipWhiteSpace();
    }
    if (m_position < m_end && *m_position == '[') {
        internalSubset(start);
        skipWhiteSpace();
    }
    if (m_position == m_end) {
        fail(start, "the document type is not closed");
    }
    if (*m_position != '>') {
        fail(m_position, "'>' must end the document type");
    }
    ++m_position;
    // Covers everything from "<!DOCTYPE" to the '>', including the declarations that
    // internalSubset skips by their outline.
    checkCharacters(std::string_view(start, static_cast<std::size_t>(m_position - start)), "document type");
}

// Steps over the declarations up to the ']' without storing them. An entity declared here
// therefore stays unknown to checkReferences, and a reference to it in the text fails.
void XmlScanner::internalSubset(char const* a_start) {
    ++m_position;  // '['
    while (true) {
        skipWhiteSpace();
        if (m_position == m_end) {
            fail(a_start, "the document type is not closed");
        }
        char const* const begin = m_position;
        if (*m_position == ']') {
            ++m_position;
            return;
        }
        if (startsWith(m_position, m_end, "<!--")) {
            comment(begin);
        } else if (startsWith(m_position, m_end, "<?")) {
            instruction();
        } else if (*m_position == '%') {
            // A reference such as "%name;" is checked for its form and skipped, not replaced.
            ++m_position;
            char const* const nameBegin = m_position;
            while (m_position < m_end && *m_position != ';' && !isSpace(*m_position) && *m_position != '<') {
                ++m_position;
            }
            if (m_position == m_end || *m_position != ';' ||
                !isXmlName(std::string_view(nameBegin, static_cast<std::size_t>(m_position - nameBegin)))) {
                fail(begin, "malformed parameter entity reference");
            }
            ++m_position;
        } else if (startsWith(m_position, m_end, "<!ELEMENT") || startsWith(m_position, m_end, "<!ATTLIST") ||
                   startsWith(m_position, m_end, "<!ENTITY") || startsWith(m_position, m_end, "<!NOTATION")) {
            // Taken by its outline: quoted literals may hold '>'.
            while (m_position < m_end && *m_position != '>') {
                // Jumps to the closing quote, so the '>' in a value like "a>b" does not end the
                // declaration. With no closing quote the position becomes m_end, and the failure
                // below reports the declaration as not closed.
                if (*m_position == '"' || *m_position == '\'') {
                    auto const* const close = static_cast<char const*>(std::memchr(
                        m_position + 1, *m_position, static_cast<std::size_t>(m_end - m_position - 1)));
                    m_position = close == nullptr ? m_end : close;
                }
                if (m_position < m_end) {
                    ++m_position;
                }
            }
            if (m_position == m_end) {
                fail(begin, "the markup declaration is not closed");
            }
            ++m_position;
        } else {
            fail(begin, "the internal subset of the document type holds what is no declaration");
        }
    }
}

void XmlScanner::comment(char const* a_start) {
    char const* const contentBegin = a_start + 4;
    // The first "--" must already be the end, since XML forbids it within a comment: both "a--b"
    // and an end written "--->" are refused.
    std::size_t const dashes = m_document.find("--", static_cast<std::size_t>(contentBegin - m_document.data()));
    if (dashes == std::string_view::npos) {
        fail(a_start, "the comment is not closed");
    }
    char const* const end = m_document.data() + dashes;
    if (end + 2 == m_end || end[2] != '>') {
        fail(end, "'--' inside a comment");
    }
    checkCharacters(std::string_view(contentBegin, static_cast<std::size_t>(end - contentBegin)), "comment");
    m_position = end + 3;
}

void XmlScanner::quotedLiteral(char const* a_what) {
    if (m_position == m_end || (*m_position != '"' && *m_position != '\'')) {
        fail(m_position, concat("a quoted ", a_what, " must follow"));
    }
    // The literal ends at the next quote of the kind that opened it; there is no way to escape one
    // inside.
    auto const* const close = static_cast<char const*>(
        std::memchr(m_position + 1, *m_position, static_cast<std::size_t>(m_end - m_position - 1)));
    if (close == nullptr) {
        fail(m_position, concat("the ", a_what, " is not closed"));
    }
    m_position = close + 1;
}

// Leaves m_position behind the terminator, so callers subtract its length to get the end of the
// content. A missing terminator is reported at a_start, where the construct begins.
void XmlScanner::skipPast(std::string_view a_terminator, char const* a_start, char const* a_what) {
    std::size_t const found = m_document.find(a_terminator, static_cast<std::size_t>(m_position - m_document.data()));
    if (found == std::string_view::npos) {
        fail(a_start, concat("the ", a_what, " is not closed"));
    }
    m_position = m_document.data() + found + a_terminator.size();
}

void XmlScanner::checkCharacters(std::string_view a_raw, char const* a_what) {
    // No references are looked for, as a '&' is an ordinary character in these places. a_raw must
    // be a part of the document, because the offset is turned back into a position for the
    // message.
    std::size_t const offset = findUnstorable(a_raw, false);
    if (offset != std::string_view::npos) {
        fail(a_raw.data() + offset, concat("the ", a_what, " holds ", describeUnstorable(a_raw, offset)));
    }
}

bool XmlScanner::skipWhiteSpace() {
    char const* const begin = m_position;
    m_position = skipSpaces(begin, m_end);
    return m_position > begin;
}

void XmlScanner::requireWhiteSpace(char const* a_what) {
    if (!skipWhiteSpace()) {
        fail(m_position, concat("white space must come ", a_what));
    }
}

void XmlScanner::checkReferences(std::string_view a_raw) {
    for (std::size_t at = a_raw.find('&'); at != std::string_view::npos; at = a_raw.find('&', at + 1)) {
        std::string_view const rest = a_raw.substr(at);
        if (rest.size() > 1 && rest[1] == '#') {
            if (numericReference(rest).second == 0) {
                fail(a_raw.data() + at, "invalid character reference");
            }
            continue;
        }
        // An entity name runs up to ';'; ASCII that no name holds ends it early.
        std::size_t end = 1;
        // Bytes from 0x80 on are let through here and judged by isXmlName. In "a & b" the space
        // ends the name at once, so it is empty and the '&' is reported as beginning no reference.
        while (end < rest.size() && rest[end] != ';' &&
               (static_cast<unsigned char>(rest[end]) >= 0x80 || g_asciiName[static_cast<unsigned char>(rest[end])])) {
            ++end;
        }
        std::string_view const entity = rest.substr(1, end - 1);
        if (end == rest.size() || rest[end] != ';' || !isXmlName(entity)) {
            fail(a_raw.data() + at, "'&' begins no reference (write &amp;)");
        }
        bool const known = std::any_of(std::begin(namedReferences), std::end(namedReferences),
                                       [&rest](NamedReference const& a_reference) {
                                           return rest.substr(1, a_reference.name.size()) == a_reference.name;
                                       });
        if (!known) {
            fail(a_raw.data() + at, concat("the entity &", shown(entity),
                                           "; is not defined (only &lt; &gt; &amp; &apos; &quot; are)"));
        }
    }
}

// Appends to a_text, which is not emptied first. "a&lt;b" is added as "a", '<' and "b": position
// is where the part not yet copied begins.
void XmlScanner::decode(std::string_view a_raw, std::string& a_text) {
    std::size_t position = 0;
    for (std::size_t at = a_raw.find('&'); at != std::string_view::npos; at = a_raw.find('&', position)) {
        a_text.append(a_raw.data() + position, at - position);
        std::string_view const rest = a_raw.substr(at);
        position = at + 1;
        if (rest.size() > 1 && rest[1] == '#') {
            auto const [code, length] = numericReference(rest);
            appendUtf8(code, a_text);
            // Expects a text that checkReferences has accepted: the length is then at least 4, as
            // for "&#9;", and the search goes on behind the reference.
            position = at + length;
            continue;
        }
        // Stays '&' when no known name follows; only that one character is then used up, and the
        // rest is copied as text.
        char character = '&';
        for (NamedReference const& reference : namedReferences) {
            if (rest.substr(1, reference.name.size()) == reference.name) {
                character = reference.character;
                position = at + 1 + reference.name.size();
                break;
            }
        }
        a_text += character;
    }
    a_text.append(a_raw.data() + position, a_raw.size() - position);
}

std::size_t XmlScanner::findUnstorable(std::string_view a_raw, bool a_references) {
    for (std::size_t at = 0; at < a_raw.size();) {
        auto const byte = static_cast<unsigned char>(a_raw[at]);
        // A '&' is kept out of this short way because it may begin a numeric reference.
        if (byte >= 0x20 && byte < 0x80 && byte != '&') {  // the common case: printable ASCII
            ++at;
            continue;
        }
        if (a_references && byte == '&' && at + 1 < a_raw.size() && a_raw[at + 1] == '#') {
            auto const [code, length] = numericReference(a_raw.substr(at));
            // With a_references a reference counts as the character it names, so "&#1;" is found
            // at its '&'. A malformed one is no finding here and is passed by a single character.
            if (length != 0 && !isXmlChar(code)) {
                return at;
            }
            at += length != 0 ? length : 1;
            continue;
        }
        unsigned long code = 0;
        std::size_t const length = decodeUtf8(a_raw, at, code);
        if (length == 0 || !isXmlChar(code)) {
            return at;
        }
        at += length;
    }
    return std::string_view::npos;
}

std::string XmlScanner::describeUnstorable(std::string_view a_raw, std::size_t a_offset) {
    unsigned long code = 0;
    // a_offset must come from findUnstorable. A plain '&' can be stored, so one found there begins
    // a numeric reference.
    if (a_raw[a_offset] == '&') {
        code = numericReference(a_raw.substr(a_offset)).first;
        return concat("a reference to the character ", codePoint(code), ", which XML cannot hold");
    }
    if (decodeUtf8(a_raw, a_offset, code) == 0) {
        return "a byte that is not UTF-8";
    }
    return concat("the character ", codePoint(code), ", which XML cannot hold");
}

bool XmlScanner::readCharacterReference(std::string_view a_text, unsigned long& a_code) {
    if (a_text.size() < 2 || a_text[0] != '&' || a_text[1] != '#') {
        return false;
    }
    auto const [code, length] = numericReference(a_text);
    // Written even when the result is false, so a_code has a meaning only after true.
    a_code = code;
    return length != 0;
}

std::size_t XmlScanner::getLine(char const* a_position) {
    // m_line and m_lineBegin belong to m_lineCursor. Moving forward counts just the line ends
    // since the last question, which keeps asking in document order cheap; a position further back
    // starts again from the top.
    if (a_position < m_lineCursor) {
        m_lineCursor = m_document.data();
        m_lineBegin = m_lineCursor;
        m_line = 1;
    }
    for (char const* end = m_lineCursor;
         (end = static_cast<char const*>(std::memchr(end, '\n', static_cast<std::size_t>(a_position - end)))) !=
         nullptr;) {
        ++m_line;
        m_lineBegin = ++end;
    }
    m_lineCursor = a_position;
    return m_line;
}

std::size_t XmlScanner::getColumn(char const* a_position) {
    // Called for its effect on m_lineBegin. The column counts bytes from 1, so a character of
    // several bytes counts as several.
    getLine(a_position);
    return static_cast<std::size_t>(a_position - m_lineBegin) + 1;
}

std::string XmlScanner::describeOpen() {
    // Needs an open element; callers test m_open before.
    OpenElement const& open = m_open.back();
    auto const line = 1 + std::count(m_document.data(), open.position, '\n');
    return concat("<", open.name, "> of line ", line);
}

void XmlScanner::failWith(char const* a_position, std::string_view a_first, std::string_view a_second,
                          std::string_view a_third, std::string_view a_fourth, std::string_view a_fifth) {
    fail(a_position, concat(a_first, a_second, a_third, a_fourth, a_fifth));
}

void XmlScanner::fail(char const* a_position, std::string const& a_reason) {
    std::size_t const line = getLine(a_position);
    std::size_t const column = getColumn(a_position);
    m_failure(line, column, a_reason);
    // Makes sure that control does not come back even if the handler returns: callers go on as if
    // the fault were excluded, and quotedLiteral, for one, would compute with a null pointer.
    throw std::logic_error(a_reason);  // the handler raises
}

}  // namespace base
