/*
 * Checks the XML declaration and the document type with its internal subset. It works on the
 * scanner's own text and position, so that the steps here and the calls into the scanner go on
 * where the other stopped. Where the text is found to run out, endReached() is called before the
 * end is taken for a fault. The code counts on fail() not returning, since the lines after it read
 * on as if the check had passed. Markup declarations are only followed to their end, not
 * interpreted.
 */
#include "base/xml/XmlProlog.h"

#include <cstring>

#include "base/core/stringtools.h"
#include "base/xml/XmlScanner.h"
#include "base/xml/xmlNames.h"

namespace base {

namespace {

using stringtools::concat;

}  // namespace

XmlProlog::XmlProlog(XmlScanner& a_scanner)
    : m_scanner(a_scanner), m_position(a_scanner.m_position), m_text(a_scanner.m_text) {}

// Expects the position at the white space before version and leaves it after "?>"; a_start is
// where an unclosed declaration is reported.
void XmlProlog::declaration(char const* a_start) {
    // version, then optionally encoding and standalone, in this order.
    auto const malformed = [this]() { m_scanner.fail(m_position, "the XML declaration is malformed"); };
    // Takes '=' and a quoted value, with white space allowed around the '='. The result is a view
    // into the text, so that its data() can serve as the place of a fault.
    auto const value = [&]() {
        m_scanner.skipWhiteSpace();
        if (m_position == m_text.end()) {
            m_scanner.endReached();
        }
        if (m_position == m_text.end() || *m_position != '=') {
            malformed();
        }
        ++m_position;
        m_scanner.skipWhiteSpace();
        if (m_position == m_text.end()) {
            m_scanner.endReached();
        }
        if (m_position == m_text.end() || (*m_position != '"' && *m_position != '\'')) {
            malformed();
        }
        char const* const begin = m_position + 1;
        char const* end = begin;
        // Stops at '>' too, so that a missing quote is noticed at the declaration's end and not at
        // some later quote in the document.
        while (end < m_text.end() && *end != *m_position && *end != '>') {
            ++end;
        }
        if (end == m_text.end()) {
            m_scanner.endReached();
        }
        if (end == m_text.end() || *end != *m_position) {
            malformed();
        }
        m_position = end + 1;
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    };
    bool spaced = m_scanner.skipWhiteSpace();
    if (!spaced || !m_scanner.startsWith(m_position, "version")) {
        malformed();
    }
    m_position += 7;
    std::string_view text = value();
    // "1.0" and "1.1" pass; "1." is too short, "2.0" starts wrongly and "1.0a" holds a letter.
    if (text.size() < 3 || text.substr(0, 2) != "1." ||
        text.find_first_not_of("0123456789", 2) != std::string_view::npos) {
        m_position = text.data();
        malformed();
    }
    spaced = m_scanner.skipWhiteSpace();
    if (spaced && m_scanner.startsWith(m_position, "encoding")) {
        m_position += 8;
        text = value();
        // Setting the bit 0x20 turns a capital into its small letter: "UTF-8" passes, "8859" does
        // not, since a letter must come first.
        bool valid = !text.empty() && ((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z');
        for (char const c : text) {
            valid = valid && (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                              c == '_' || c == '-');
        }
        if (!valid) {
            m_position = text.data();
            malformed();
        }
        spaced = m_scanner.skipWhiteSpace();
    }
    // Here spaced tells of the white space after whichever value came last. Without it, or with
    // encoding after standalone, what remains is not "?>" and is refused below.
    if (spaced && m_scanner.startsWith(m_position, "standalone")) {
        m_position += 10;
        text = value();
        if (text != "yes" && text != "no") {
            m_position = text.data();
            malformed();
        }
        m_scanner.skipWhiteSpace();
    }
    if (m_position == m_text.end()) {
        m_scanner.endReached();
        m_scanner.fail(a_start, "the XML declaration is not closed");
    }
    if (!m_scanner.startsWith(m_position, "?>")) {
        malformed();
    }
    m_position += 2;
}

// Expects the position at "<!DOCTYPE", whose nine characters are skipped, and leaves it after the
// closing '>'.
void XmlProlog::documentType() {
    char const* const start = m_position;
    m_position += 9;
    if (m_scanner.m_rootSeen || m_scanner.m_documentTypeSeen) {
        m_scanner.fail(start, "the document type must come once, before the root element");
    }
    m_scanner.m_documentTypeSeen = true;
    m_scanner.requireWhiteSpace("after <!DOCTYPE");
    if (m_scanner.name(xml::ENDS_DOCUMENT_TYPE_NAME, "document type").empty()) {
        if (m_position == m_text.end()) {
            m_scanner.endReached();
        }
        m_scanner.fail(m_position, "a name must follow <!DOCTYPE");
    }
    bool const spaced = m_scanner.skipWhiteSpace();
    bool const system = m_scanner.startsWith(m_position, "SYSTEM");
    bool const isPublic = m_scanner.startsWith(m_position, "PUBLIC");
    if (spaced && (system || isPublic)) {
        m_position += 6;
        m_scanner.requireWhiteSpace("after SYSTEM or PUBLIC");
        char const* const literal = m_position + 1;
        quotedLiteral("identifier");
        if (isPublic) {
            // The position is now after the closing quote: with the opening quote of "abcd" at 0,
            // literal is 1 and the position 6, which gives 4 characters.
            std::string_view const identifier(literal, static_cast<std::size_t>(m_position - 1 - literal));
            std::size_t const bad = identifier.find_first_not_of(
                " \r\nabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-'()+,./:=?;!*#@$_%");
            if (bad != std::string_view::npos) {
                m_scanner.fail(literal + bad, "the public identifier holds a character it cannot hold");
            }
            m_scanner.requireWhiteSpace("after the public identifier");
            quotedLiteral("system identifier");
        }
        m_scanner.skipWhiteSpace();
    }
    if (m_position < m_text.end() && *m_position == '[') {
        internalSubset(start);
        m_scanner.skipWhiteSpace();
    }
    if (m_position == m_text.end()) {
        m_scanner.endReached();
        m_scanner.fail(start, "the document type is not closed");
    }
    if (*m_position != '>') {
        m_scanner.fail(m_position, "'>' must end the document type");
    }
    ++m_position;
    // Done over the whole span at the end, as quoted literals and markup declarations were passed
    // over without a look at which characters they hold.
    m_scanner.checkCharacters(std::string_view(start, static_cast<std::size_t>(m_position - start)), "document type");
}

// Reads from '[' to after the ']' that ends the subset, one item a round. Each branch has to move
// the position on or fail, or the loop would not end.
void XmlProlog::internalSubset(char const* a_start) {
    ++m_position;  // '['
    while (true) {
        m_scanner.skipWhiteSpace();
        if (m_position == m_text.end()) {
            m_scanner.endReached();
            m_scanner.fail(a_start, "the document type is not closed");
        }
        char const* const begin = m_position;
        if (*m_position == ']') {
            ++m_position;
            return;
        }
        if (m_scanner.startsWith(m_position, "<!--")) {
            m_scanner.comment(begin);
        } else if (m_scanner.startsWith(m_position, "<?")) {
            m_scanner.instruction();
        } else if (*m_position == '%') {
            ++m_position;
            char const* const nameBegin = m_position;
            // Stops at white space and '<' as well, so that a '%' without its ';' is refused close
            // by: "% a;" stops at the blank at once.
            while (m_position < m_text.end() && *m_position != ';' && !xml::isSpace(*m_position) && *m_position != '<') {
                ++m_position;
            }
            if (m_position == m_text.end()) {
                m_scanner.endReached();
            }
            if (m_position == m_text.end() || *m_position != ';' ||
                !xml::isXmlName(std::string_view(nameBegin, static_cast<std::size_t>(m_position - nameBegin)))) {
                m_scanner.fail(begin, "malformed parameter entity reference");
            }
            ++m_position;
        } else if (m_scanner.startsWith(m_position, "<!ELEMENT") || m_scanner.startsWith(m_position, "<!ATTLIST") ||
                   m_scanner.startsWith(m_position, "<!ENTITY") || m_scanner.startsWith(m_position, "<!NOTATION")) {
            // Taken by its outline: quoted literals may hold '>'.
            while (m_position < m_text.end() && *m_position != '>') {
                // In <!ENTITY gt ">"> the quoted '>' is jumped over, and only the last one ends
                // the declaration.
                if (*m_position == '"' || *m_position == '\'') {
                    auto const* const close = static_cast<char const*>(std::memchr(
                        m_position + 1, *m_position, static_cast<std::size_t>(m_text.end() - m_position - 1)));
                    m_position = close == nullptr ? m_text.end() : close;
                }
                // Without a closing quote the position is at the end already and must not go past
                // it.
                if (m_position < m_text.end()) {
                    ++m_position;
                }
            }
            if (m_position == m_text.end()) {
                m_scanner.endReached();
                m_scanner.fail(begin, "the markup declaration is not closed");
            }
            ++m_position;
        } else {
            m_scanner.fail(begin, "the internal subset of the document type holds what is no declaration");
        }
    }
}

// Passes over a literal and leaves the position after its closing quote, which must be of the kind
// that opened it; the other kind may stand inside. On a fault the position stays where the literal
// should begin, and a_what names it in the message.
void XmlProlog::quotedLiteral(char const* a_what) {
    if (m_position == m_text.end()) {
        m_scanner.endReached();
    }
    if (m_position == m_text.end() || (*m_position != '"' && *m_position != '\'')) {
        m_scanner.fail(m_position, concat("a quoted ", a_what, " must follow"));
    }
    auto const* const close = static_cast<char const*>(
        std::memchr(m_position + 1, *m_position, static_cast<std::size_t>(m_text.end() - m_position - 1)));
    if (close == nullptr) {
        m_scanner.endReached();
        m_scanner.fail(m_position, concat("the ", a_what, " is not closed"));
    }
    m_position = close + 1;
}

}  // namespace base
