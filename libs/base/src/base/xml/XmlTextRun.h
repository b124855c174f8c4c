#pragma once

#include <cstddef>
#include <cstdint>

namespace base {

// A run of text that base::XmlScanner reads: the texts and CDATA sections
// between two pieces of other markup, counted piece by piece as they are
// read (blanks cut from the text kept included) and bounded by a length
// (XmlScanner::Rules::maxTextLength).
class XmlTextRun {
public:
    enum class Piece { blanks, text, cdata };

    // Where the piece from a_begin to a_end, read after the run so far, takes
    // the run past a_most bytes counted from its first byte other than a
    // blank (blanks before it may lie between elements): the first byte past
    // them; nullptr when the run stays within them.
    char const* findPast(char const* a_begin, char const* a_end, Piece a_piece, std::size_t a_most) const;

    // Counts the piece (a_begin: its bytes, for a text); a_offset: where the
    // run begins when the piece begins it.
    void add(std::size_t a_offset, char const* a_begin, std::size_t a_length, Piece a_piece);
    // Ends the run; a_followsStartTag: the next run is the text of the
    // element whose start tag ends it, as long as the element holds nothing
    // else.
    void end(bool a_followsStartTag = false);

    std::size_t getLength() const { return m_length; }
    // Where the run began (the offset of its first piece), or where a run
    // would begin at a_offset.
    std::size_t getOffset(std::size_t a_offset) const { return m_offset != SIZE_MAX ? m_offset : a_offset; }
    // The run is all the text of its element so far.
    bool isContent() const { return m_isContent; }

private:
    static char const* firstOther(char const* a_begin, char const* a_end, Piece a_piece);

    std::size_t m_length = 0;
    std::size_t m_offset = SIZE_MAX;
    bool m_hasOther = false;        // more than blanks
    std::size_t m_otherLength = 0;  // from the first byte other than a blank on
    bool m_isContent = false;
};

}  // namespace base
