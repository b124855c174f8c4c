#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

// The runs of bytes that the scan of a document read from a stream left out
// of the text it keeps (base::XmlInput::cut): long comments and processing
// instructions, long blank runs outside the root element, and long blank
// runs of texts. Each cut stands before the byte of the text kept at its
// offset; lines and columns count its bytes as the whole document has them.
// The blanks of a text are kept as runs, each a short pattern repeated (one
// blank, or a line end and its indentation), and given again by the scan of
// the text kept (base::XmlScanner).
class XmlCuts {
public:
    // A pattern of blanks repeated (the last time cut short) to a_size bytes.
    struct BlankRun {
        static constexpr std::size_t MAX_PATTERN = 8;
        char pattern[MAX_PATTERN] = {};
        std::size_t patternSize = 0;
        std::uint64_t size = 0;

        // Fills the buffer with the run's bytes from the offset on.
        void copy(std::uint64_t a_offset, char* a_buffer, std::size_t a_size) const;
    };

    struct Cut {
        std::size_t offset = 0;  // in the text kept
        std::uint64_t nmbBytes = 0;
        std::uint64_t nmbLineFeeds = 0;
        std::uint64_t nmbBytesAfterLastLineFeed = 0;  // all of them without a line feed
        bool isText = false;                          // blanks of a text, given again (blanks)
        std::vector<BlankRun> blanks;
    };

    // The most runs of blanks one cut of a text keeps: a text whose blanks
    // change their pattern more often is kept as it is.
    static constexpr std::size_t MAX_BLANK_RUNS = 4096;

    bool empty() const { return m_cuts.empty(); }
    std::vector<Cut> const& get() const { return m_cuts; }

    // Cuts the bytes at the offset, after those cut there before. A text's
    // blanks (a_isText) are kept as runs; false, with nothing cut, when they
    // would take more than MAX_BLANK_RUNS runs.
    bool add(std::size_t a_offset, std::string_view a_bytes, bool a_isText = false);

    // The line and the column (in bytes, from 1) of the offset of the text
    // kept, counted from its start.
    std::pair<std::size_t, std::size_t> placeOf(std::string_view a_text, std::size_t a_offset) const;
    // The line and the column of the offset a_to of the text kept, counted on
    // from a_from, whose line and column are a_place, over the bytes and
    // cuts between them: in time of their number, not of the line's length.
    std::pair<std::size_t, std::size_t> placeAfter(std::string_view a_text, std::size_t a_from,
                                                   std::pair<std::size_t, std::size_t> a_place,
                                                   std::size_t a_to) const;
    // The column of the offset of the text kept, found by looking back from
    // it no further than its line's start.
    std::size_t columnOf(std::string_view a_text, std::size_t a_offset) const;

    // The first cut at or after the offset; get().size() when none.
    std::size_t firstFrom(std::size_t a_offset) const;

private:
    std::vector<Cut> m_cuts;  // by offset
};

}  // namespace base
