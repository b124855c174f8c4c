/*
 * Measures a run of text across its pieces, with blanks before its first other byte left out of
 * the bounded length. The scanner asks findPast before it counts a piece with add, as the check
 * builds on the length of the earlier pieces alone.
 */
#include "base/xml/XmlTextRun.h"

#include <algorithm>

#include "base/xml/xmlNames.h"

namespace base {

namespace {

char const* skipBlanks(char const* a_position, char const* a_end) {
    while (a_position < a_end && xml::isSpace(*a_position)) {
        ++a_position;
    }
    return a_position;
}

}  // namespace

// The first byte of the piece other than a blank; a_end when none.
char const* XmlTextRun::firstOther(char const* a_begin, char const* a_end, Piece a_piece) {
    // Blanks are known by their kind, without reading a byte; CDATA counts from its first byte,
    // even a blank one.
    return a_piece == Piece::blanks ? a_end : a_piece == Piece::cdata ? a_begin : skipBlanks(a_begin, a_end);
}

char const* XmlTextRun::findPast(char const* a_begin, char const* a_end, Piece a_piece, std::size_t a_most) const {
    char const* past = nullptr;
    if (m_hasOther) {
        // With 6 bytes counted and 10 allowed, the piece's fifth byte, a_begin + 4, is the first
        // past.
        past = m_otherLength < a_most ? a_begin + (a_most - m_otherLength) : a_begin;
    } else {
        char const* const other = firstOther(a_begin, a_end, a_piece);
        // Comparing lengths first keeps other + a_most within the piece, however large a_most is.
        past = static_cast<std::size_t>(a_end - other) > a_most ? other + a_most : a_end;
    }
    return past < a_end ? past : nullptr;
}

void XmlTextRun::add(std::size_t a_offset, char const* a_begin, std::size_t a_length, Piece a_piece) {
    if (m_offset == SIZE_MAX) {
        m_offset = a_offset;
    }
    m_length += a_length;
    // Once another byte has been seen, later blanks count in full.
    if (m_hasOther) {
        m_otherLength += a_length;
    } else if (char const* const other = firstOther(a_begin, a_begin + a_length, a_piece);
               other < a_begin + a_length) {
        m_hasOther = true;
        m_otherLength = static_cast<std::size_t>(a_begin + a_length - other);
    }
}

void XmlTextRun::end(bool a_followsStartTag) {
    m_length = 0;
    m_offset = SIZE_MAX;
    m_hasOther = false;
    m_otherLength = 0;
    m_isContent = a_followsStartTag;
}

}  // namespace base
