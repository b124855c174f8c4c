/*
 * Finds how far a passed text or CDATA section reaches in the bytes held and gives that much as a
 * token. Both kinds end in givePassed, which moves m_position to the end of the piece and notes
 * what is to be cut later. A section given in pieces keeps its start in m_passedCdata between
 * calls, so that a missing end is reported there.
 */
#include "base/xml/XmlScanner.h"

#include <cstring>

// The texts and CDATA sections that XmlScanner passes over
// (Rules::passedTextDepth): checked as XML, given in pieces, not held.

namespace base {

XmlScanner::Token const& XmlScanner::passedText() {
    auto const* const open =
        static_cast<char const*>(std::memchr(m_position, '<', static_cast<std::size_t>(m_text.end() - m_position)));
    char const* end = open != nullptr ? open : m_text.mayGoOn() ? m_text.textCut(m_position) : m_text.end();
    // A cut at m_position itself does not shorten the piece, which would otherwise be empty.
    if (m_cutToGive != nullptr && m_cutToGive > m_position && m_cutToGive < end) {
        end = m_cutToGive;  // the blanks cut from the text come there
    } else if (end == m_position) {
        endReached();
    }
    std::string_view const text(m_position, static_cast<std::size_t>(end - m_position));
    checkReferences(text);
    if (std::size_t const cdataEnd = text.find("]]>"); cdataEnd != std::string_view::npos) {
        fail(m_position + cdataEnd, "']]>' in text (write ]]&gt;)");
    }
    return givePassed(Token::Kind::text, end, open == nullptr);
}

XmlScanner::Token const& XmlScanner::passedCdata(char const* a_sectionStart) {
    std::size_t const found = m_text.getDocument().find("]]>", getOffset(m_position));
    if (found != std::string_view::npos || !m_text.mayGoOn()) {
        m_passedCdata = nullptr;
        if (found == std::string_view::npos) {
            fail(a_sectionStart, "the CDATA section is not closed");
        }
        givePassed(Token::Kind::cdata, m_text.begin() + found, false);
        // The token leaves out the "]]>" at which givePassed stopped, so it is stepped over here.
        m_position += 3;
        return m_token;
    }
    // Less a "]]" that may begin its end and a character it cuts.
    char const* end = m_text.end();
    // Held bytes ending in "ab]]" give "ab"; the "]]" stays for the next call, where a '>' may
    // follow it.
    for (int i = 0; i < 2 && end > m_position && end[-1] == ']'; ++i) {
        --end;
    }
    end = XmlScanText::characterCut(m_position, end);
    if (end == m_position) {
        endReached();
    }
    m_passedCdata = a_sectionStart;
    return givePassed(Token::Kind::cdata, end, true);
}

XmlScanner::Token const& XmlScanner::givePassed(Token::Kind a_kind, char const* a_end, bool a_goesOn) {
    m_token = Token();
    m_token.kind = a_kind;
    m_token.position = m_position;
    m_token.text = std::string_view(m_position, static_cast<std::size_t>(a_end - m_position));
    // The piece is only noted here, since the token's text still points into it; one of exactly
    // CUT_LENGTH bytes that does not go on stays.
    if (m_text.isReading() && (a_goesOn || m_token.text.size() > CUT_LENGTH)) {
        m_passedBegin = m_position;
        m_passedEnd = a_end;
    }
    m_position = a_end;
    return m_token;
}

}  // namespace base
