/*
 * Splits an XML document into tokens, one for each call of next(), and checks its form on the way.
 * scanToken looks at the next byte and hands over to the function for that kind of markup, which
 * moves m_position past it. When the bytes read so far end too early, endReached throws
 * Incomplete, and next() resets the position, reads more and scans the same token again from its
 * start. Names, values and positions are views into the scanner's bytes, so readMore moves them
 * along when the block changes. Every fault raised here ends in fail, which does not return.
 */
#include "base/xml/XmlScanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "base/core/stringtools.h"
#include "base/xml/XmlCuts.h"
#include "base/xml/XmlProlog.h"
#include "base/xml/xmlLimits.h"
#include "base/xml/xmlNames.h"
#include "base/xml/xmlReferences.h"

namespace base {

namespace {

using stringtools::concat;
using xml::classOf;
using xml::isSpace;
using xml::shown;

bool endsTarget(char a_c) { return isSpace(a_c) || a_c == '?'; }

char const BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

char const* skipSpaces(char const* a_position, char const* a_end) {
    while (a_position < a_end && isSpace(*a_position)) {
        ++a_position;
    }
    return a_position;
}

// The blanks cut from a text given again, up to this many bytes a token.
constexpr std::size_t BLANKS_GIVEN = 4096;

}  // namespace

// needsDecoding is set by startTag when the value holds a reference or white space other than
// blanks; other values are appended byte for byte.
void XmlScanner::Attribute::appendValue(std::string& a_value) const {
    if (needsDecoding) {
        xml::decodeAttribute(value, a_value);
    } else {
        a_value.append(value);
    }
}

XmlScanner::XmlScanner(std::string_view a_document, Failure a_failure, XmlCuts const* a_cuts)
    : m_text(a_document, a_cuts), m_failure(std::move(a_failure)) {
    skipByteOrderMark();
    findCutToGive(0);
}

XmlScanner::XmlScanner(XmlInput& a_input, Failure a_failure) : m_text(a_input), m_failure(std::move(a_failure)) {
    skipByteOrderMark();
}

// m_start marks the one place where instruction accepts an XML declaration: offset 3 after a
// byte-order mark, offset 0 without one.
void XmlScanner::skipByteOrderMark() {
    m_position = m_start = m_text.begin();
    if (startsWith(m_position, BYTE_ORDER_MARK)) {
        m_position += 3;
        m_start = m_position;
    }
}

// Every pointer or view into the bytes that outlives one scan has to be moved here; a new member
// of that kind must be added. m_token needs no move, since scanToken begins by making it anew, and
// next() has already cleared m_passedBegin and m_passedEnd.
void XmlScanner::readMore(char const* a_from) {
    char const* const before = m_text.readMore(a_from);
    char const* const after = m_text.begin();
    if (after == before) {
        return;
    }
    // The block that held the bytes before is still there (XmlInput::readMore).
    auto const moved = [before, after](char const*& a_position) {
        // A null pointer stands for no position, as m_start after continueAfterRootElement, and
        // has to stay null.
        if (a_position != nullptr) {
            a_position = after + (a_position - before);
        }
    };
    auto const movedView = [before, after](std::string_view& a_view) {
        if (a_view.data() != nullptr) {
            a_view = std::string_view(after + (a_view.data() - before), a_view.size());
        }
    };
    moved(m_position);
    moved(m_start);
    moved(m_passedCdata);
    for (OpenElement& open : m_open) {
        movedView(open.name);
        moved(open.position);
    }
    for (Attribute& attribute : m_attributes) {
        movedView(attribute.name);
        movedView(attribute.value);
    }
}

// Has three outcomes: a NUL byte at the end is a fault, an input with more to read throws
// Incomplete, and a document that is complete makes it return. Callers therefore put their own
// handling of a finished document right after the call.
void XmlScanner::endReached() {
    if (m_text.endsAtNul()) {
        fail(m_text.end(), "the document holds a NUL byte");
    }
    if (m_text.isReading()) {
        throw Incomplete();
    }
}

// With "<!-" read and "<!--" asked for, the bytes agree as far as they go, so endReached asks for
// more. With "<!D" they already differ, and the answer is false without reading on. In a complete
// document a prefix cut short is false too.
bool XmlScanner::startsWith(char const* a_position, std::string_view a_prefix) {
    auto const available = static_cast<std::size_t>(m_text.end() - a_position);
    if (available >= a_prefix.size()) {
        return std::memcmp(a_position, a_prefix.data(), a_prefix.size()) == 0;
    }
    if (std::memcmp(a_position, a_prefix.data(), available) == 0) {
        endReached();
    }
    return false;
}

void XmlScanner::continueAfterRootElement() {
    m_rootSeen = true;
    m_afterRoot = true;
    // With no start position left, an XML declaration met from here on is taken as that of a
    // following document.
    m_start = nullptr;
}

XmlScanner::Token const& XmlScanner::next() {
    // The piece is cut only on the call after the one that marked it, so that its bytes stay in
    // place while the caller uses the token.
    if (m_passedBegin != nullptr) {
        // The bytes after the piece move to its place.
        if (m_text.cut(m_passedBegin, m_passedEnd, false)) {
            // The bytes behind the piece moved down by its length, so the position follows them.
            // When the input keeps the piece, nothing moved and the position stays.
            m_position -= m_passedEnd - m_passedBegin;
        }
        m_passedBegin = m_passedEnd = nullptr;
    }
    while (true) {
        // What a scan may change before it throws Incomplete is saved here and restored below.
        // m_open is not among it, because startTag and endTag change it only after the last point
        // where they call endReached. Anything new that a scan sets earlier must be saved as well,
        // or be harmless when set twice. The values are taken afresh in each round, since readMore
        // may have moved m_position.
        char const* const position = m_position;
        bool const rootSeen = m_rootSeen;
        bool const documentTypeSeen = m_documentTypeSeen;
        try {
            return scanToken();
        } catch (Incomplete const&) {
            m_position = position;
            m_rootSeen = rootSeen;
            m_documentTypeSeen = documentTypeSeen;
            readMore(position);
        }
    }
}

XmlScanner::Token const& XmlScanner::scanToken() {
    m_token = Token();
    // An empty element such as <a/> gives two tokens: startTag returned the start and left this
    // flag, and the end follows here without reading a byte. Its position is the one just after
    // "/>".
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_token.kind = Token::Kind::endElement;
        // The name is copied before pop_back removes the entry that holds it.
        m_token.name = m_open.back().name;
        m_token.position = m_position;
        m_open.pop_back();
        m_afterRoot = m_open.empty();
        return m_token;
    }
    if (m_passedCdata != nullptr) {
        return passedCdata(m_passedCdata);
    }
    while (true) {
        // Comes before anything else is read, since the blanks cut stood in front of the byte now
        // at m_position. A null m_cutToGive matches no position.
        if (m_position == m_cutToGive) {
            return giveCutBlanks();
        }
        if (m_open.empty()) {
            char const* const blanks = m_position;
            skipWhiteSpace();
            // A long blank run outside the root element is passed over, but
            // for its first blank: an XML declaration after it stays where
            // it stood, after the document's start.
            if (m_position == m_text.end() && static_cast<std::size_t>(m_position - blanks) > CUT_LENGTH &&
                m_text.isReading() && m_text.cut(blanks + 1, m_position, false)) {
                m_position = blanks + 1;
            }
        }
        m_token.position = m_position;
        if (m_position == m_text.end()) {
            // Returns only for a complete document. Then an open element is a fault, and otherwise
            // the token goes out as Token() made it, which tells the caller that the document is
            // over.
            endReached();
            if (!m_open.empty()) {
                fail(m_text.end(), "the document ends inside " + describeOpen());
            }
            return m_token;
        }
        if (*m_position != '<') {
            if (m_open.empty()) {
                fail(m_position, "text outside the root element");
            }
            if (m_open.size() <= m_rules.passedTextDepth) {
                return passedText();
            }
            auto const* const open =
                static_cast<char const*>(std::memchr(m_position, '<', static_cast<std::size_t>(m_text.end() - m_position)));
            char const* end = open;
            // The text ends at whichever comes first, the next '<' or the place of the cut blanks,
            // which the following call gives as a token of their own.
            if (m_cutToGive != nullptr && m_cutToGive > m_position && (open == nullptr || m_cutToGive < open)) {
                end = m_cutToGive;  // the blanks cut from the text come there
            } else if (open == nullptr) {
                // Runs to the end of the bytes: what is sure of it comes now.
                end = m_text.end();
                if (m_text.mayGoOn()) {
                    end = m_text.textCut(m_position);
                    // The blanks at its end come with what follows them: a
                    // long run is not held, but counted (XmlCuts).
                    char const* blanks = end;
                    while (blanks > m_position && isSpace(blanks[-1])) {
                        --blanks;
                    }
                    // While more can be read, "abc  " gives "abc" now, and the two blanks wait for
                    // the bytes after them. A piece of blanks alone, if short, leaves end at
                    // m_position, so more is read below. A long one goes to the branch that counts
                    // and cuts it.
                    if (blanks < end && m_text.isReading()) {
                        bool const isLong = static_cast<std::size_t>(end - blanks) > CUT_LENGTH;
                        if (blanks > m_position || !isLong) {
                            end = blanks;
                        } else {
                            // The length is checked and the run counted here because these bytes
                            // are gone after the cut and no later scan meets them.
                            checkTextLength(blanks, end, XmlTextRun::Piece::blanks, blanks);
                            auto const length = static_cast<std::size_t>(end - blanks);
                            if (m_text.cut(blanks, end, true)) {
                                addText(blanks, blanks, length, XmlTextRun::Piece::blanks);
                                // Throws here, as the input is still being read, so the cut run
                                // gives no token. Had the input kept the bytes, the code would go
                                // on and give the blanks as ordinary text.
                                endReached();
                            }
                        }
                    }
                    // Nothing certain is left, as when the bytes end in "&am" right at m_position.
                    // An empty text token would be the result without this.
                    if (end == m_position) {
                        endReached();
                    }
                }
            }
            m_token.kind = Token::Kind::text;
            m_token.text = std::string_view(m_position, static_cast<std::size_t>(end - m_position));
            checkReferences(m_token.text);
            // textCut holds back up to two ']' at the end of the bytes read, so a "]]>" split
            // between two reads still arrives in one piece and is found here.
            std::size_t const cdataEnd = m_token.text.find("]]>");
            if (cdataEnd != std::string_view::npos) {
                fail(m_position + cdataEnd, "']]>' in text (write ]]&gt;)");
            }
            checkTextLength(m_position, end, XmlTextRun::Piece::text, m_position);
            addText(m_position, m_position, m_token.text.size(), XmlTextRun::Piece::text);
            m_position = end;
            return m_token;
        }
        char const* const start = m_position;
        // The longer openings are tried before the bare "<!", which would match them all. Each
        // test may throw Incomplete while the bytes read fit it so far, so the fault for "<!" is
        // raised only when none of the others can still come.
        if (startsWith(start, "</")) {
            endTag();
            return m_token;
        }
        if (startsWith(start, "<?")) {
            instruction();
            if (m_position == start) {
                return m_token;  // a following document, handed back
            }
            // Processing instructions and the document type give no token: the loop goes on to
            // what follows. A comment does return one.
            endText();
        } else if (startsWith(start, "<!--")) {
            comment(start);
            endText();
            m_token.kind = Token::Kind::comment;
            // For "<!--ab-->" the position is 9 bytes past the start, so the text has 9 - 3 - 4 =
            // 2 bytes.
            m_token.text = std::string_view(start + 4, static_cast<std::size_t>(m_position - 3 - (start + 4)));
            return m_token;
        } else if (startsWith(start, "<![CDATA[")) {
            if (m_open.empty()) {
                fail(start, "a CDATA section outside the root element");
            }
            char const* const contentBegin = start + 9;
            if (m_open.size() <= m_rules.passedTextDepth) {
                m_position = contentBegin;
                return passedCdata(start);
            }
            if (m_rules.maxTextLength != SIZE_MAX) {
                // As far as it is read: a long one is refused before it is held.
                std::size_t const found = m_text.getDocument().find("]]>", getOffset(contentBegin));
                checkTextLength(contentBegin, found == std::string_view::npos ? m_text.end() : m_text.begin() + found,
                                XmlTextRun::Piece::cdata, start);
            }
            m_position = contentBegin;
            skipPast("]]>", start, "CDATA section");
            m_token.kind = Token::Kind::cdata;
            m_token.text = std::string_view(contentBegin, static_cast<std::size_t>(m_position - 3 - contentBegin));
            addText(start, contentBegin, m_token.text.size(), XmlTextRun::Piece::cdata);
            return m_token;
        } else if (startsWith(start, "<!DOCTYPE")) {
            XmlProlog(*this).documentType();
            endText();
        } else if (startsWith(start, "<!")) {
            fail(start, "'<!' begins no comment, CDATA section or document type");
        } else {
            startTag();
            return m_token;
        }
    }
}

std::string_view XmlScanner::name(unsigned char a_ends, char const* a_what) {
    char const* const begin = m_position;
    bool plain = false;
    m_position = xml::scanName(begin, m_text.end(), a_ends, plain);
    std::string_view const text(begin, static_cast<std::size_t>(m_position - begin));
    // Checked before the end of the bytes is looked at, so a name that is too long is refused
    // without reading the rest of it.
    checkNameLength(begin, m_position, a_what);
    // A name that reaches the end of the bytes may go on: the caller reaches
    // the end (endReached) before it takes it.
    if (!plain && !text.empty()) {
        // The last character may be cut in the middle here, and isXmlName would judge it wrongly.
        if (m_position == m_text.end()) {
            endReached();
        }
        if (!xml::isXmlName(text)) {
            failWith(begin, "the ", a_what, " name '", shown(text), "' is no XML name");
        }
    }
    return text;
}

// The tag is read through local pointers and its faults are raised out of
// line: this is the reader's innermost loop.
void XmlScanner::startTag() {
    char const* const start = m_position++;
    std::string_view const element = name(xml::ENDS_ELEMENT_NAME, "element");
    if (element.empty()) {
        if (m_position == m_text.end()) {
            endReached();
        }
        failWith(m_position, "an element name must follow '<'");
    }
    // The new element is not in m_open yet, so exactly MAX_NESTING_DEPTH levels are accepted and
    // the next one is refused.
    if (m_open.size() == xml::MAX_NESTING_DEPTH) {
        fail(start, concat("the elements are nested deeper than ", xml::MAX_NESTING_DEPTH, " levels"));
    }
    m_rootSeen = true;
    if (!m_names.empty()) {
        m_names.clear();
        if (m_attributes.capacity() > 64 * FEW_ATTRIBUTES) {
            // clear() would keep the capacity; swapping with an empty vector gives the memory
            // back.
            std::vector<Attribute>().swap(m_attributes);  // what a large tag took
        }
    }
    m_attributes.clear();
    AttributeUse use = m_rules.attribute ? AttributeUse::judge : AttributeUse::keep;
    if (m_rules.element) {
        if (m_position == m_text.end()) {
            endReached();  // the name may go on
        }
        // The depth counts from 1 for the root element. The rule may be asked again for the same
        // tag, because a tag that runs past the bytes read is scanned again from '<'.
        use = m_rules.element(element, m_open.size() + 1, start + 1);
        // Without an attribute rule there is nothing to ask, so judging falls back to keeping; the
        // loop below calls m_rules.attribute without a further test.
        if (use == AttributeUse::judge && !m_rules.attribute) {
            use = AttributeUse::keep;
        }
    }
    // A local copy is enough: bytes are read only in next(), after Incomplete has left this
    // function.
    char const* const end = m_text.end();
    char const* position = m_position;
    std::size_t nmb = 0;    // attributes read
    std::uint64_t seen = 0;  // see checkRepeated
    while (true) {
        char const* const attributeBegin = skipSpaces(position, end);
        if (attributeBegin == end) {
            endReached();
            failWith(start, "the start tag of <", shown(element), "> is not closed");
        }
        if (*attributeBegin == '>') {
            position = attributeBegin + 1;
            break;
        }
        if (*attributeBegin == '/') {
            // The byte after '/' decides whether the tag closes itself, so it must have been read.
            if (attributeBegin + 1 == end) {
                endReached();
            }
            if (attributeBegin + 1 < end && attributeBegin[1] == '>') {
                m_pendingEnd = true;
                position = attributeBegin + 2;
                break;
            }
        }
        bool plain = false;
        position = xml::scanName(attributeBegin, end, xml::ENDS_ATTRIBUTE_NAME, plain);
        std::string_view const attribute(attributeBegin, static_cast<std::size_t>(position - attributeBegin));
        checkNameLength(attributeBegin, position, "attribute");
        if (attribute.empty()) {
            failWith(position, "an attribute or the end of the start tag of <", shown(element), "> must follow");
        }
        // A name that reaches the end of the bytes may go on: the end is
        // reached (endReached) before it is judged; '=' looks for it after.
        if (!plain) {
            if (position == end) {
                endReached();
            }
            if (!xml::isXmlName(attribute)) {
                failWith(attributeBegin, "the attribute name '", shown(attribute), "' is no XML name");
            }
        }
        // A byte always stands before, at least the '<' and the name. In a="1"b="2" the byte
        // before b is a quote, which is the fault raised here.
        if (!isSpace(attributeBegin[-1])) {
            failWith(attributeBegin, "white space must come before the attribute ", shown(attribute));
        }
        // Comes before the attribute rule is asked, so attributes that are not kept are passed to
        // the check for repeats as well.
        checkRepeated(element, attribute, position, nmb++, seen);
        bool keep = use == AttributeUse::keep;
        if (use == AttributeUse::judge) {
            if (position == end) {
                endReached();  // the name may go on
            }
            keep = m_rules.attribute(element, m_open.size() + 1, attribute, attributeBegin);
        }
        // Eq, then the quoted value.
        position = skipSpaces(position, end);
        if (position == end || *position != '=') {
            if (position == end) {
                endReached();
            }
            failWith(position, "'=' must follow the attribute name ", shown(attribute));
        }
        position = skipSpaces(position + 1, end);
        if (position == end || (*position != '"' && *position != '\'')) {
            if (position == end) {
                endReached();
            }
            failWith(position, "a quoted value must follow ", shown(attribute), "=");
        }
        char const quote = *position;
        char const* const valueBegin = position + 1;
        char const* valueEnd = valueBegin;
        bool references = false;
        bool whiteSpace = false;  // other than blanks
        // The inner loop runs to the next byte that may matter, and the code after it decides. The
        // closing quote ends the value, '<' is a fault, '&' marks a reference, and any other stop
        // sets whiteSpace. The quote of the other kind also stops the loop and sets it, so such a
        // value goes through the decoder.
        while (true) {
            while (valueEnd < end && (classOf(*valueEnd) & xml::STOPS_VALUE) == 0) {
                ++valueEnd;
            }
            // Tested at each stop, also at the end of the bytes, so an overlong value is refused
            // before more of it is read. The fault points at the first byte over the limit.
            if (static_cast<std::size_t>(valueEnd - valueBegin) > m_rules.maxValueLength) {
                fail(valueBegin + m_rules.maxValueLength,
                     concat("the value of the attribute ", shown(attribute), " is longer than ",
                            m_rules.maxValueLength, " bytes, more than ", m_rules.reader, " reads"));
            }
            if (valueEnd == end) {
                endReached();
                failWith(position, "the value of the attribute ", shown(attribute), " is not closed");
            }
            if (*valueEnd == quote) {
                break;
            }
            if (*valueEnd == '<') {
                failWith(valueEnd, "'<' in the value of the attribute ", shown(attribute), " (write &lt;)");
            }
            references = references || *valueEnd == '&';
            whiteSpace = whiteSpace || *valueEnd != '&';
            ++valueEnd;
        }
        std::string_view const value(valueBegin, static_cast<std::size_t>(valueEnd - valueBegin));
        if (references) {
            // Applies to values that are not kept too: leaving out an attribute does not excuse a
            // malformed reference in it.
            checkReferences(value);
        }
        if (keep) {
            m_attributes.push_back(Attribute{attribute, value, references || whiteSpace});
        }
        position = valueEnd + 1;
    }
    // m_position has stayed behind the element name until now, as the loop works on its local
    // copy. The element is opened only after the last endReached, so a tag scanned again is not
    // pushed twice.
    m_position = position;
    m_open.push_back(OpenElement{element, start});
    endText(nullptr, !m_pendingEnd);
    m_token.kind = Token::Kind::startElement;
    m_token.name = element;
    m_token.position = start;
}

void XmlScanner::endTag() {
    char const* const start = m_position;
    m_position += 2;
    char const* const nameBegin = m_position;
    // The name is not tested as an XML name: it must equal that of the open element, which was
    // checked when it was opened.
    while (m_position < m_text.end() && !xml::endsElementName(*m_position)) {
        ++m_position;
    }
    std::string_view const element(nameBegin, static_cast<std::size_t>(m_position - nameBegin));
    // A long name that is longer than the element's closes none, whatever follows.
    if (!m_open.empty() && element.size() > std::max<std::size_t>(m_open.back().name.size(), 60)) {
        fail(start, concat("</", shown(element), "> does not close ", describeOpen()));
    }
    skipWhiteSpace();
    // Both the name and the white space may go on past the bytes read, so neither is judged before
    // this.
    if (m_position == m_text.end()) {
        endReached();
    }
    if (m_position == m_text.end() || *m_position != '>') {
        fail(m_position, concat("'>' must end the closing tag </", shown(element), ">"));
    }
    ++m_position;
    // Must come before the comparison, which reads m_open.back(). The same holds for describeOpen
    // in the fault after it.
    if (m_open.empty()) {
        fail(start, concat("</", shown(element), "> closes no element"));
    }
    if (element != m_open.back().name) {
        fail(start, concat("</", shown(element), "> does not close ", describeOpen()));
    }
    endText(start);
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
    while (m_position < m_text.end() && !endsTarget(*m_position)) {
        ++m_position;
    }
    if (m_position == m_text.end()) {
        endReached();
    }
    std::string_view const target(targetBegin, static_cast<std::size_t>(m_position - targetBegin));
    if (target == "xml") {
        if (start != m_start) {
            // The declaration of a document that follows this one in the
            // stream ends this one, when the input hands it back.
            if (m_afterRoot && m_position < m_text.end() && isSpace(*m_position) && m_text.handBack(getOffset(start))) {
                m_position = start;
                return;
            }
            fail(start, "the XML declaration is allowed only at the start of the document");
        }
        XmlProlog(*this).declaration(start);
        return;
    }
    // Setting bit 0x20 turns 'X' (0x58) into 'x' (0x78). Four bytes are taken, not three, so that
    // "XML" gives "xml" and is reserved, while "xml-stylesheet" gives "xml-" and passes.
    std::string lower(target.substr(0, 4));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char a_c) { return a_c | 0x20; });
    if (target.empty() || !xml::isXmlName(target) || lower == "xml") {
        fail(targetBegin, target.empty() ? std::string("a target must follow '<?'")
                                         : concat("the processing instruction target '", shown(target), "' is ",
                                                  lower == "xml" ? "reserved" : "no XML name"));
    }
    if (startsWith(m_position, "?>")) {
        m_position += 2;
        return;
    }
    requireWhiteSpace("after the processing instruction target");
    char const* const contentBegin = m_position;
    // The end has not been read yet. What is there is checked at once and, when long, dropped, so
    // that a huge instruction is not held in memory; skipPast then throws Incomplete, and the next
    // scan starts at "<?" again with the remaining bytes.
    if (m_text.mayGoOn() && m_text.getDocument().find("?>", getOffset(contentBegin)) == std::string_view::npos) {
        // What is read of it already
        char const* const cut = m_text.end() - (m_text.end() > contentBegin && m_text.end()[-1] == '?' ? 1 : 0);
        checkCharacters(std::string_view(contentBegin, static_cast<std::size_t>(cut - contentBegin)),
                        "processing instruction", true);
        passOver(contentBegin, cut);
    }
    skipPast("?>", start, "processing instruction");
    checkCharacters(std::string_view(contentBegin, static_cast<std::size_t>(m_position - 2 - contentBegin)),
                    "processing instruction");
}

void XmlScanner::comment(char const* a_start) {
    char const* const contentBegin = a_start + 4;
    // The search starts after the opening, so in "<!-->" the opening's own dashes do not count as
    // the close.
    std::size_t const dashes = m_text.getDocument().find("--", getOffset(contentBegin));
    if (dashes == std::string_view::npos) {
        if (m_text.mayGoOn()) {
            // What is read of it already
            char const* const cut = m_text.end() - (m_text.end() > contentBegin && m_text.end()[-1] == '-' ? 1 : 0);
            checkCharacters(std::string_view(contentBegin, static_cast<std::size_t>(cut - contentBegin)), "comment",
                            true);
            passOver(contentBegin, cut);
        }
        endReached();
        fail(a_start, "the comment is not closed");
    }
    char const* const end = m_text.begin() + dashes;
    if (end + 2 == m_text.end()) {
        endReached();
    }
    // The first "--" must be the end. In "<!--a--->" it is followed by '-', not '>', and is
    // refused.
    if (end + 2 == m_text.end() || end[2] != '>') {
        fail(end, "'--' inside a comment");
    }
    checkCharacters(std::string_view(contentBegin, static_cast<std::size_t>(end - contentBegin)), "comment");
    m_position = end + 3;
}

void XmlScanner::skipPast(std::string_view a_terminator, char const* a_start, char const* a_what) {
    std::size_t const found = m_text.getDocument().find(a_terminator, getOffset(m_position));
    if (found == std::string_view::npos) {
        endReached();
        // Points at the start of the construct rather than the end of the document, where it would
        // say little.
        fail(a_start, concat("the ", a_what, " is not closed"));
    }
    m_position = m_text.begin() + found + a_terminator.size();
}

void XmlScanner::checkCharacters(std::string_view a_raw, char const* a_what, bool a_cut) {
    // Without this trimming a character of several bytes that is only partly read would be
    // reported as unstorable.
    if (a_cut) {
        a_raw = a_raw.substr(0, static_cast<std::size_t>(XmlScanText::characterCut(a_raw.data(), a_raw.data() + a_raw.size()) -
                                                         a_raw.data()));
    }
    std::size_t const offset = xml::findUnstorable(a_raw, false);
    if (offset != std::string_view::npos) {
        fail(a_raw.data() + offset, concat("the ", a_what, " holds ", xml::describeUnstorable(a_raw, offset)));
    }
}

bool XmlScanner::skipWhiteSpace() {
    char const* const begin = m_position;
    m_position = skipSpaces(begin, m_text.end());
    return m_position > begin;
}

void XmlScanner::requireWhiteSpace(char const* a_what) {
    // skipWhiteSpace does not ask for more bytes itself. At the end of those read it would find
    // none and raise the fault too early.
    if (m_position == m_text.end()) {
        endReached();
    }
    if (!skipWhiteSpace()) {
        fail(m_position, concat("white space must come ", a_what));
    }
}

// Expects text in which no reference is cut short: startTag passes whole values, and textCut holds
// back a reference that may go on.
void XmlScanner::checkReferences(std::string_view a_raw) {
    std::string reason;
    std::size_t const at = xml::findMalformedReference(a_raw, reason);
    if (at != std::string_view::npos) {
        fail(a_raw.data() + at, reason);
    }
}

// Call it only after checkCharacters, as no later scan sees the bytes cut. The result of cut does
// not matter: if the input keeps them, they are merely held and checked again.
void XmlScanner::passOver(char const* a_begin, char const* a_end) {
    if (static_cast<std::size_t>(a_end - a_begin) > CUT_LENGTH && m_text.isReading()) {
        // Checked as far as it is read (checkCharacters), less a character it cuts.
        m_text.cut(a_begin, XmlScanText::characterCut(a_begin, a_end), false);
    }
}

void XmlScanner::failLongText(char const* a_position, std::size_t a_runOffset) {
    m_longTextOffset = a_runOffset;
    fail(a_position, concat("the text of <", shown(m_open.back().name), "> is longer than ", m_rules.maxTextLength,
                            " bytes, more than ", m_rules.reader, " reads"));
}

void XmlScanner::failRepeated(std::string_view a_element, std::string_view a_attribute) {
    failWith(a_attribute.data(), "the attribute ", shown(a_attribute), " is given twice in <", shown(a_element), ">");
}

// The name must have at least one byte more than the limit, since that many are shown and the
// fault points at the first one over.
void XmlScanner::failNameLength(char const* a_begin, char const* a_what) {
    std::size_t const most = m_rules.maxNameLength;
    fail(a_begin + most, concat("the ", a_what, " name '", shown(std::string_view(a_begin, most + 1)),
                                "' is longer than ", most, " bytes, more than ", m_rules.reader, " reads"));
}

// Looks for the next cut that belongs to text, from the offset on, and passes over the others,
// such as those made in comments. m_givenCut stays on it for giveCutBlanks, and the progress
// within it starts at zero.
void XmlScanner::findCutToGive(std::size_t a_from) {
    XmlCuts const* const cuts = m_text.getCuts();
    m_cutToGive = nullptr;
    if (cuts == nullptr || m_text.isReading()) {
        return;  // cuts made by this scan are not given
    }
    for (m_givenCut = cuts->firstFrom(a_from); m_givenCut < cuts->get().size(); ++m_givenCut) {
        if (cuts->get()[m_givenCut].isText) {
            m_cutToGive = m_text.begin() + cuts->get()[m_givenCut].offset;
            break;
        }
    }
    m_givenRun = 0;
    m_givenOfRun = 0;
}

// Leaves m_position alone, so scanToken returns here until the cut is used up. A run of 10000
// blanks comes as tokens of 4096, 4096 and 1808 bytes. The text lies in m_givenBlanks, which the
// next piece overwrites.
XmlScanner::Token const& XmlScanner::giveCutBlanks() {
    XmlCuts::Cut const& cut = m_text.getCuts()->get()[m_givenCut];
    XmlCuts::BlankRun const& run = cut.blanks[m_givenRun];
    m_givenBlanks.resize(static_cast<std::size_t>(std::min<std::uint64_t>(run.size - m_givenOfRun, BLANKS_GIVEN)));
    run.copy(m_givenOfRun, m_givenBlanks.data(), m_givenBlanks.size());
    m_token.kind = Token::Kind::text;
    m_token.text = m_givenBlanks;
    m_token.position = m_position;
    m_givenOfRun += m_givenBlanks.size();
    if (m_givenOfRun == run.size) {
        m_givenOfRun = 0;
        if (++m_givenRun == cut.blanks.size()) {
            // One past the offset, or the same cut would be found again.
            findCutToGive(cut.offset + 1);
        }
    }
    return m_token;
}

// Needs an open element; callers test m_open or are inside one.
std::string XmlScanner::describeOpen() {
    OpenElement const& open = m_open.back();
    return concat("<", shown(open.name), "> of line ", getLine(open.position));
}

void XmlScanner::failWith(char const* a_position, std::string_view a_first, std::string_view a_second,
                          std::string_view a_third, std::string_view a_fourth, std::string_view a_fifth) {
    fail(a_position, concat(a_first, a_second, a_third, a_fourth, a_fifth));
}

void XmlScanner::fail(char const* a_position, std::string const& a_reason) {
    // Set before the handler is called, so that it is already there when the handler raises.
    m_faultOffset = getOffset(a_position);
    std::size_t const line = getLine(a_position);
    std::size_t const column = getColumn(a_position);
    m_failure(line, column, a_reason);
    // Callers rely on not coming back from here: endTag, for one, reads m_open.back() right after
    // failing on an empty m_open. This throw keeps that true even when the handler returns.
    throw std::logic_error(a_reason);  // the handler raises
}

}  // namespace base
