/*
 * Cuts a document into tokens by moving m_position forward over the caller's bytes, without
 * copying them: names, texts and attribute values are views that hold only while those bytes live.
 * next() chooses the kind of token from the characters at the cursor and leaves tags to startTag()
 * and endTag(). Those two keep the stack m_open, which next() consults to judge white space, stray
 * text and the end of the document. References are checked while scanning but replaced later by
 * decode(), which relies on that check. Errors go through fail(), which does not return.
 */
#include "zqAdapter/XmlScanner.h"

#include <algorithm>
#include <cstring>

#include <boost/property_tree/detail/xml_parser_error.hpp>

#include "base/Logging.h"
#include "base/storableText.h"
#include "base/stringtools.h"
#include "base/utf8Lead.h"
#include "base/xmlLimits.h"
#include "zqAdapter/Logging.h"

namespace zqAdapter {

namespace {

// The four characters XML counts as white space. No locale is asked, so bytes from 0x80 up do not
// match, whatever the sign of char.
bool isSpace(char a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\r' || a_c == '\n'; }

// '<' ends a name too, so "<a<b>" is refused at the second '<': startTag() finds neither an
// attribute name nor the end of the tag there.
bool endsElementName(char a_c) { return isSpace(a_c) || a_c == '>' || a_c == '/' || a_c == '?' || a_c == '<'; }

// '=' must be here for a name to stop before its value in a="1". A character of this set where a
// name should begin leaves the name empty, which startTag() refuses.
bool endsAttributeName(char a_c) {
    return isSpace(a_c) || a_c == '!' || a_c == '/' || a_c == '<' || a_c == '=' || a_c == '>' || a_c == '?';
}

bool startsWith(char const* a_position, char const* a_end, std::string_view a_prefix) {
    // The length is compared first so that memcmp does not read past a_end near the end of the
    // document.
    return static_cast<std::size_t>(a_end - a_position) >= a_prefix.size() &&
           std::memcmp(a_position, a_prefix.data(), a_prefix.size()) == 0;
}

// The named references and their characters.
struct NamedReference {
    std::string_view name;  // with the ';'
    char character;
};
// decode() compares with the ';' included, so "&lt" without it matches no entry and stays as it
// stands.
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
    // Stopping once the code passes 0x10FFFF keeps a long run of digits from overflowing: the
    // largest value reached is 0x10FFFF * 16 + 15, which fits in 32 bits.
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
    // Needs at least one digit, the closing ';' and a code that is neither zero, a surrogate nor
    // above 0x10FFFF. For "&#x41;" the digits begin at 3, the loop stops at 5 on the ';' and the
    // length returned is 6; "&#;" has no digit and gives 0.
    bool const valid = position > digits && position < a_text.size() && a_text[position] == ';' && code != 0 &&
                       code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return {code, valid ? position + 1 : 0};
}

// Writes one to four bytes: a lead byte that tells the length, then six bits of the code in each
// following byte. 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29). Expects a code that
// numericReference() found valid.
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

}  // namespace

// Keeps a view of the document, so the caller's bytes must outlive the scanner and its tokens; the
// file name is owned.
XmlScanner::XmlScanner(std::string_view a_document, std::string a_fileName)
    : m_document(a_document),
      m_fileName(std::move(a_fileName)),
      m_position(a_document.data()),
      m_end(a_document.data() + a_document.size()),
      m_lineCursor(a_document.data()),
      m_lineBegin(a_document.data()) {
    // Without this step next() would meet the mark before the first '<' and refuse it as text
    // outside the root element.
    if (startsWith(m_position, m_end, "\xEF\xBB\xBF")) {
        m_position += 3;
    }
    // Searches the whole document at once, so a NUL byte near its end is reported before the first
    // token is given out.
    auto const* const zero =
        static_cast<char const*>(std::memchr(m_position, '\0', static_cast<std::size_t>(m_end - m_position)));
    if (zero != nullptr) {
        fail(zero, "the file holds a NUL byte");
    }
}

// The token returned is m_token itself, overwritten by the following call: copy what must last
// longer. The views in it go on pointing into the document.
XmlScanner::Token const& XmlScanner::next() {
    // A fresh token has Kind::end, so returning it with nothing but its position set signals the
    // end of the document. Further calls find the same state and give it again.
    m_token = Token();
    // The second half of an empty element: for "<a/>" startTag() gave the start token and left the
    // element open. The name is read before pop_back() removes it, and the position is the one
    // just after "/>".
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_token.kind = Token::Kind::endElement;
        m_token.name = m_open.back().name;
        m_token.position = m_position;
        m_open.pop_back();
        return m_token;
    }
    // Goes round again after constructs that give no token, such as a processing instruction or
    // the document type.
    while (true) {
        // Inside an element white space is content and belongs to the text token. Outside the root
        // it is skipped, or a line break after the XML declaration would count as stray text.
        if (m_open.empty()) {
            skipWhiteSpace();
        }
        m_token.position = m_position;
        if (m_position == m_end) {
            if (!m_open.empty()) {
                fail(m_end, "the file ends inside " + describeOpen());
            }
            return m_token;
        }
        if (*m_position != '<') {
            if (m_open.empty()) {
                fail(m_position, "text outside the root element");
            }
            auto const* const open =
                static_cast<char const*>(std::memchr(m_position, '<', static_cast<std::size_t>(m_end - m_position)));
            // Text without a following '<' runs to the end of the document; the next call then
            // reports the element still open.
            char const* const end = open == nullptr ? m_end : open;
            m_token.kind = Token::Kind::text;
            m_token.text = std::string_view(m_position, static_cast<std::size_t>(end - m_position));
            checkReferences(m_token.text);
            m_position = end;
            return m_token;
        }
        char const* const start = m_position;
        if (startsWith(start, m_end, "</")) {
            endTag();
            return m_token;
        }
        if (startsWith(start, m_end, "<?")) {
            skipPast("?>", start, "processing instruction");
        } else if (startsWith(start, m_end, "<!--")) {
            // Steps over the opening first, so that the dashes of "<!-->" cannot serve as part of
            // the closing "-->" too.
            m_position += 4;
            skipPast("-->", start, "comment");
            m_token.kind = Token::Kind::comment;
            // Cuts off four characters in front and three behind: in "<!--ab-->" the cursor stands
            // at 9, and 9 - 3 - 4 leaves the two characters "ab".
            m_token.text = std::string_view(start + 4, static_cast<std::size_t>(m_position - 3 - (start + 4)));
            return m_token;
        } else if (startsWith(start, m_end, "<![CDATA[")) {
            m_position += 9;
            skipPast("]]>", start, "CDATA section");
            // Outside the root element the section is passed over without a token.
            if (!m_open.empty()) {
                m_token.kind = Token::Kind::cdata;
                m_token.text = std::string_view(start + 9, static_cast<std::size_t>(m_position - 3 - (start + 9)));
                return m_token;
            }
        } else if (startsWith(start, m_end, "<!DOCTYPE")) {
            skipDocumentType();
        } else if (startsWith(start, m_end, "<!")) {
            // The longer openings tested above begin with "<!" as well and must stay first, or a
            // comment holding '>' would end there.
            skipPast(">", start, "declaration");
        } else {
            startTag();
            return m_token;
        }
    }
}

// Reads through the end of the tag and opens the element last, once its attributes are complete.
// An empty element is pushed too, so getDepth() counts it until its end token.
void XmlScanner::startTag() {
    char const* const start = m_position++;
    char const* const nameBegin = m_position;
    while (m_position < m_end && !endsElementName(*m_position)) {
        ++m_position;
    }
    std::string_view const name(nameBegin, static_cast<std::size_t>(m_position - nameBegin));
    if (name.empty()) {
        fail(m_position, "an element name must follow '<'");
    }
    // Tested before the push: an element at exactly the maximum depth is still accepted, the one
    // inside it is refused.
    if (m_open.size() == base::xml::MAX_NESTING_DEPTH) {
        fail(start, base::stringtools::concat("the elements are nested deeper than ", base::xml::MAX_NESTING_DEPTH,
                                              " levels"));
    }
    // Cleared here and not at the end tag, so the attributes stay readable until the next start
    // tag.
    m_attributes.clear();
    while (true) {
        skipWhiteSpace();
        if (m_position == m_end) {
            fail(start, base::stringtools::concat("the start tag of <", name, "> is not closed"));
        }
        if (*m_position == '>' || startsWith(m_position, m_end, "/>")) {
            // Makes the following next() give the end token. A '/' without '>' does not get here;
            // it leaves an empty attribute name below and is refused.
            m_pendingEnd = *m_position == '/';
            m_position += m_pendingEnd ? 2 : 1;
            break;
        }
        char const* const attributeBegin = m_position;
        while (m_position < m_end && !endsAttributeName(*m_position)) {
            ++m_position;
        }
        std::string_view const attribute(attributeBegin, static_cast<std::size_t>(m_position - attributeBegin));
        if (attribute.empty()) {
            fail(m_position, base::stringtools::concat("an attribute or the end of the start tag of <", name,
                                                       "> must follow"));
        }
        skipWhiteSpace();
        if (m_position == m_end || *m_position != '=') {
            fail(m_position, base::stringtools::concat("'=' must follow the attribute name ", attribute));
        }
        ++m_position;
        skipWhiteSpace();
        if (m_position == m_end || (*m_position != '"' && *m_position != '\'')) {
            fail(m_position, base::stringtools::concat("a quoted value must follow ", attribute, "="));
        }
        char const* const valueBegin = m_position + 1;
        // Looks for the same quote that opened the value, so the other kind may stand inside it,
        // as in a='say "x"'.
        auto const* const valueEnd = static_cast<char const*>(
            std::memchr(valueBegin, *m_position, static_cast<std::size_t>(m_end - valueBegin)));
        if (valueEnd == nullptr) {
            fail(m_position, base::stringtools::concat("the value of the attribute ", attribute, " is not closed"));
        }
        std::string_view const value(valueBegin, static_cast<std::size_t>(valueEnd - valueBegin));
        // Checked now, while the position is at hand for the error; decode() depends on it.
        checkReferences(value);
        m_attributes.push_back(Attribute{attribute, value});
        m_position = valueEnd + 1;
    }
    m_open.push_back(OpenElement{name, start});
    m_token.kind = Token::Kind::startElement;
    m_token.name = name;
    m_token.position = start;
}

void XmlScanner::endTag() {
    char const* const start = m_position;
    m_position += 2;
    char const* const nameBegin = m_position;
    while (m_position < m_end && !endsElementName(*m_position)) {
        ++m_position;
    }
    std::string_view const name(nameBegin, static_cast<std::size_t>(m_position - nameBegin));
    // White space may stand between the name and '>', as in "</a >".
    skipWhiteSpace();
    if (m_position == m_end || *m_position != '>') {
        fail(m_position, base::stringtools::concat("'>' must end the closing tag </", name, ">"));
    }
    ++m_position;
    // Must come before the comparison of names, because back() needs a non-empty stack.
    if (m_open.empty()) {
        fail(start, base::stringtools::concat("</", name, "> closes no element"));
    }
    if (name != m_open.back().name) {
        fail(start, base::stringtools::concat("</", name, "> does not close ", describeOpen()));
    }
    m_token.kind = Token::Kind::endElement;
    m_token.name = name;
    m_token.position = start;
    m_open.pop_back();
}

// Searches from m_position, so a caller whose opening could overlap the terminator moves past it
// first. An unclosed construct is reported where it starts, not at the end of the document.
void XmlScanner::skipPast(std::string_view a_terminator, char const* a_start, char const* a_what) {
    std::size_t const found = m_document.find(a_terminator, static_cast<std::size_t>(m_position - m_document.data()));
    if (found == std::string_view::npos) {
        fail(a_start, base::stringtools::concat("the ", a_what, " is not closed"));
    }
    m_position = m_document.data() + found + a_terminator.size();
}

void XmlScanner::skipDocumentType() {
    char const* const start = m_position;
    // A '>' within brackets ends an inner declaration: in "<!DOCTYPE a [<!ELEMENT a ANY>]>" the
    // first '>' is met at depth 1 and passed over, the last at depth 0.
    int brackets = 0;
    for (; m_position < m_end; ++m_position) {
        if (*m_position == '[') {
            ++brackets;
        } else if (*m_position == ']') {
            --brackets;
        } else if (*m_position == '>' && brackets <= 0) {
            ++m_position;
            return;
        }
    }
    fail(start, "the document type is not closed");
}

void XmlScanner::skipWhiteSpace() {
    while (m_position < m_end && isSpace(*m_position)) {
        ++m_position;
    }
}

// Judges numeric references alone; a lone '&' or an unknown name passes, since decode() keeps it.
// a_raw must be a view into the document, because fail() derives line and column from its address.
void XmlScanner::checkReferences(std::string_view a_raw) {
    for (std::size_t at = a_raw.find('&'); at != std::string_view::npos; at = a_raw.find('&', at + 1)) {
        std::string_view const rest = a_raw.substr(at);
        if (rest.size() > 1 && rest[1] == '#' && numericReference(rest).second == 0) {
            fail(a_raw.data() + at, "invalid character reference");
        }
    }
}

// Expects text that checkReferences() has accepted: a malformed numeric reference has length 0,
// and the search would find the same '&' again. "a&lt;b&c" becomes "a<b&c". The search goes on in
// the raw text, so "&amp;lt;" gives "&lt;" and is not decoded twice.
void XmlScanner::decode(std::string_view a_raw, std::string& a_text) {
    std::size_t position = 0;
    for (std::size_t at = a_raw.find('&'); at != std::string_view::npos; at = a_raw.find('&', position)) {
        a_text.append(a_raw.data() + position, at - position);
        std::string_view const rest = a_raw.substr(at);
        // Past the '&' alone, which is right when no name matches; a recognised reference moves it
        // further.
        position = at + 1;
        if (rest.size() > 1 && rest[1] == '#') {
            auto const [code, length] = numericReference(rest);
            appendUtf8(code, a_text);
            position = at + length;
            continue;
        }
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
        if (a_references && a_raw[at] == '&' && at + 1 < a_raw.size() && a_raw[at + 1] == '#') {
            auto const [code, length] = numericReference(a_raw.substr(at));
            // A reference can be well-formed and still name a character that base::isXmlChar()
            // refuses, hence the second test.
            if (length != 0 && !base::isXmlChar(code)) {
                return at;
            }
            // A malformed reference counts as plain text here: only its '&' is stepped over and
            // the scan goes on with '#'.
            at += length != 0 ? length : 1;
            continue;
        }
        unsigned long code = 0;
        std::size_t const length = base::decodeUtf8(a_raw, at, code);
        if (length == 0 || !base::isXmlChar(code)) {
            return at;
        }
        at += length;
    }
    return std::string_view::npos;
}

// m_line and m_lineBegin describe the line of m_lineCursor. Positions asked for in rising order
// cost one pass over the document together; going back starts again from its beginning.
std::size_t XmlScanner::getLine(char const* a_position) {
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
    // Called for its effect: it sets m_lineBegin to the line of this position.
    getLine(a_position);
    return static_cast<std::size_t>(a_position - m_lineBegin) + 1;
}

// Needs an open element. Counts from the start of the document and leaves the cursor of getLine()
// alone, as a const method must.
std::string XmlScanner::describeOpen() const {
    OpenElement const& open = m_open.back();
    auto const line = 1 + std::count(m_document.data(), open.position, '\n');
    return base::stringtools::concat("<", open.name, "> of line ", line);
}

// Logs the error before throwing it. Callers go on as if their condition held, so this must not
// return.
void XmlScanner::fail(char const* a_position, std::string const& a_reason) {
    std::size_t const line = getLine(a_position);
    char const* lineBegin = a_position;
    // Reads just the bytes before the position, which may therefore be m_end.
    while (lineBegin > m_document.data() && lineBegin[-1] != '\n') {
        --lineBegin;
    }
    boost::property_tree::xml_parser::xml_parser_error const error(
        base::stringtools::concat("column ", a_position - lineBegin + 1, ": ", a_reason), m_fileName,
        static_cast<unsigned long>(line));
    base::log::writeExceptionRecord(getLogger(), error);
    throw error;
}

}  // namespace zqAdapter
