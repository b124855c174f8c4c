/*
 * Checks an XML document in one pass ahead of the archive and hands its text over, together with
 * the fault that ended the pass, if there was one. scan() runs check(), which pulls tokens from an
 * XmlScanner; a start tag pushes an Element on m_open, and its end tag pops it again in close(),
 * where a list's stated count is compared with its items. Faults end up in the handler that
 * check() gives the scanner: it stores the message and offsets in members and throws Fault, which
 * scan() catches. m_scanner points to a local of check(), so it is set only while that runs.
 */
#include "base/archive/DocumentScanner.h"

#include <algorithm>

#include "base/archive/xmlPrescan.h"
#include "base/core/stringtools.h"
#include "base/xml/xmlLimits.h"
#include "base/xml/xmlNames.h"
#include "base/xml/xmlReferences.h"

namespace base::persistence::detail {

namespace {

using stringtools::concat;
using Kind = XmlScanner::Token::Kind;

// Ends the check at a fault.
struct Fault {};

}  // namespace

// A value of the archive is never cut from the text kept: the archive reads
// the text without the runs cut (XmlTextStreambuf).
static_assert(xml::MAX_TEXT_LENGTH <= XmlScanner::CUT_LENGTH, "a text the archive reads is kept whole");

TakenDocument DocumentScanner::scan() {
    TakenDocument document;
    std::size_t size = 0;
    try {
        check();
        // The size has to be read before release() gives the buffer away below.
        size = m_input.getText().size();
    } catch (Fault const&) {
        // Unwinding has destroyed the scanner in check(), so the pointer would dangle.
        m_scanner = nullptr;
        document.fault = std::move(m_fault);
        document.longTextOffset = m_longTextOffset;
        size = m_faultOffset;
    }
    // The text is handed over, not copied: a document is held once.
    document.cuts = m_input.getCuts();
    document.bytes = m_input.release();
    // The view points into document.bytes and is valid only as long as that buffer. After a fault
    // it stops at the fault's offset, so only the text before it is exposed.
    document.text = std::string_view(document.bytes.get(), size);
    return document;
}

XmlScanner::Rules DocumentScanner::rules() {
    XmlScanner::Rules rules;
    rules.reader = "the archive";
    rules.maxNameLength = MAX_TAG_LENGTH;
    rules.maxValueLength = MAX_TAG_LENGTH;
    rules.maxTextLength = xml::MAX_TEXT_LENGTH;
    rules.attribute = [this](std::string_view a_element, std::size_t a_depth, std::string_view a_name,
                             char const* a_position) {
        // Those of the archive's element, and the class attributes.
        static std::string_view const archive[] = {"signature", "version"};
        static std::string_view const classes[] = {"class_id",   "class_id_reference", "tracking_level", "version",
                                                   "class_name", "object_id",          "object_id_reference"};
        bool const outermost = a_depth == 1;
        auto const known = [&a_name](auto const& a_names) {
            return std::find(std::begin(a_names), std::end(a_names), a_name) != std::end(a_names);
        };
        if (outermost && !known(archive)) {
            fail(a_position, concat("the archive knows no attribute '", xml::shown(a_name), "' of <",
                                    xml::shown(a_element), ">"));
        }
        if (!outermost && !known(classes)) {
            // The name is a view into the text, so one character before it lies the '<'; the fault
            // is placed at the tag, not at the attribute.
            fail(a_element.data() - 1, concat("the start tag of <", xml::shown(a_element),
                                              "> holds attributes the archive cannot read (it knows no attribute '",
                                              xml::shown(a_name), "')"));
        }
        // Reached only for a known name, because fail() leaves by an exception.
        return true;
    };
    return rules;
}

void DocumentScanner::check() {
    XmlScanner scanner(m_input, [this](std::size_t a_line, std::size_t a_column, std::string const& a_reason) {
        m_fault = concat("line ", a_line, ", column ", a_column, ": ", a_reason);
        // A fault before the scan has begun (a NUL byte in place of a
        // byte-order mark) lies on the first line.
        m_faultOffset = std::min(m_input.getText().size(),
                                 m_scanner != nullptr ? m_scanner->getFaultOffset() : a_column - 1);
        m_longTextOffset = m_scanner != nullptr ? m_scanner->getLongTextOffset() : SIZE_MAX;
        // Throwing takes control out of the scanner as well, so code after a call of fail() may
        // rely on the condition it tested.
        throw Fault();
    });
    // Set only after construction, since the constructor may already report a fault; the handler
    // tests for null for that reason.
    m_scanner = &scanner;
    scanner.setRules(rules());
    while (true) {
        XmlScanner::Token const& token = scanner.next();
        switch (token.kind) {
            case Kind::end: m_scanner = nullptr; return;
            case Kind::startElement: {
                // The depth is back at 1 after the root was closed, so this element is a sibling
                // of the root.
                if (scanner.getDepth() == 1 && scanner.isAfterRootElement()) {
                    fail(token.position, concat("a second root element <", shortened(std::string(token.name)), ">"));
                }
                for (XmlScanner::Attribute const& attribute : scanner.getAttributes()) {
                    checkData(attribute.value, true);
                }
                Element element;
                // Offsets are kept and turned back into pointers by getPosition() when the name or
                // position is needed.
                element.nameOffset = scanner.getOffset(token.name.data());
                element.nameLength = token.name.size();
                element.position = scanner.getOffset(token.position);
                element.isCount = token.name == "count";
                m_open.push_back(std::move(element));
                break;
            }
            case Kind::endElement: close(); break;
            case Kind::text:
                checkData(token.text, true);
                // Text may come in several pieces, so they are joined. Each piece adds at most
                // MAX_COUNT_TEXT characters and none is added once that size is reached, which
                // bounds the memory a huge count element can take.
                if (m_open.back().isCount && m_open.back().countText.size() < MAX_COUNT_TEXT) {
                    m_open.back().countText.append(token.text.substr(0, MAX_COUNT_TEXT));
                }
                break;
            // In CDATA "&#" is plain text, so references are not looked for.
            case Kind::cdata: checkData(token.text, false); break;
            case Kind::comment: break;
        }
    }
}

void DocumentScanner::fail(char const* a_position, std::string const& a_reason) {
    m_scanner->fail(a_position, a_reason);
}

void DocumentScanner::checkData(std::string_view a_raw, bool a_references) {
    std::size_t const offset = xml::findUnstorable(a_raw, a_references);
    if (offset != std::string_view::npos) {
        fail(a_raw.data() + offset, "the document holds " + xml::describeUnstorable(a_raw, offset));
    }
    if (!a_references) {
        return;
    }
    // The archive decodes a character reference into one byte.
    for (std::size_t at = a_raw.find("&#"); at != std::string_view::npos; at = a_raw.find("&#", at + 2)) {
        unsigned long code = 0;
        // For example, "&#65;" gives 65 and passes, while "&#233;" gives 233, above 0x7F, and is
        // refused as U+E9.
        if (xml::readCharacterReference(a_raw.substr(at), code) && code > 0x7F) {
            fail(a_raw.data() + at,
                 concat("the document holds a reference to the character U+", std::hex, std::uppercase, code,
                        "; only references to ASCII characters are read, the character itself must be written"));
        }
    }
}

// A list without a readable count passes. The fault is placed at the count element, not at the
// list.
void DocumentScanner::checkCount(Element const& a_element) {
    if (a_element.hasCount && a_element.count != a_element.nmbItems) {
        fail(m_scanner->getPosition(a_element.countPosition), concat("the list '", shortened(std::string(nameOf(a_element))),
                                             "' gives the count ", a_element.count, " but holds ",
                                             a_element.nmbItems, " items"));
    }
}

void DocumentScanner::close() {
    // Moved out before the pop, which destroys the stack's entry; the parent is then the new top.
    Element element = std::move(m_open.back());
    m_open.pop_back();
    checkCount(element);
    if (m_open.empty()) {
        return;
    }
    Element& parent = m_open.back();
    // Only direct children count: an item nested in another item adds to the inner one's total.
    if (nameOf(element) == "item") {
        ++parent.nmbItems;
    } else if (element.isCount) {
        // A number as the archive reads it; anything else it refuses itself.
        std::size_t const begin = element.countText.find_first_not_of(" \t\r\n");
        std::size_t const end = element.countText.find_last_not_of(" \t\r\n");
        if (begin == std::string::npos) {
            return;
        }
        // For example, " 12 " is trimmed to "12"; a sign or an inner blank makes the text no
        // number, and the list is left without a count.
        std::string const digits = element.countText.substr(begin, end - begin + 1);
        if (digits.find_first_not_of("0123456789") != std::string::npos) {
            return;
        }
        std::uint64_t count = 0;
        for (char digit : digits) {
            // Saturates instead of wrapping round, so an oversized count cannot come out as a
            // small number that happens to match. Once at UINT64_MAX it stays there.
            count = count > (UINT64_MAX - 9) / 10 ? UINT64_MAX : count * 10 + static_cast<unsigned>(digit - '0');
        }
        // The comparison waits until the parent closes, so the count may stand before or after the
        // items.
        parent.hasCount = true;
        parent.count = count;
        parent.countPosition = element.position;
    }
}

std::string_view DocumentScanner::nameOf(Element const& a_element) const {
    return std::string_view(m_scanner->getPosition(a_element.nameOffset), a_element.nameLength);
}

}  // namespace base::persistence::detail
