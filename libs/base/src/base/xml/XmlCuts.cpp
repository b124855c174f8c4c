/*
 * Records byte sequences cut out of a text and works out the line and column a remaining byte had
 * with them still in place. The add method files each cut under its offset in the remaining text,
 * and the place methods combine the line feeds and bytes of that text with those of the cuts up to
 * an offset. Cuts must be added in ascending order of offset, since the lookups rely on a sorted
 * list. Lines and columns start at 1, and columns count bytes.
 */
#include "base/xml/XmlCuts.h"

#include <algorithm>
#include <cstring>

namespace base {

namespace {

std::size_t countLineFeedsIn(std::string_view a_text) {
    return static_cast<std::size_t>(std::count(a_text.begin(), a_text.end(), '\n'));
}

// Appends the blanks to the runs, so that a pattern repeated (a line end and
// its indentation) takes one run: the pattern of the last run grows while the
// run is the pattern once. False, with the runs as they were, when they would
// be more than XmlCuts::MAX_BLANK_RUNS.
bool appendBlanks(std::vector<XmlCuts::BlankRun>& a_runs, std::string_view a_bytes) {
    std::size_t const nmbBefore = a_runs.size();
    // Of the runs already there, only the last can change below, so this copy and the old count
    // are enough to undo everything.
    XmlCuts::BlankRun const lastBefore = a_runs.empty() ? XmlCuts::BlankRun() : a_runs.back();
    std::size_t at = 0;
    while (at < a_bytes.size()) {
        if (!a_runs.empty()) {
            XmlCuts::BlankRun& run = a_runs.back();
            // New bytes go on in the middle of the pattern if the last call stopped there.
            auto phase = static_cast<std::size_t>(run.size % run.patternSize);
            std::size_t const begin = at;
            while (at < a_bytes.size() && a_bytes[at] == run.pattern[phase]) {
                ++at;
                phase = phase + 1 == run.patternSize ? 0 : phase + 1;
            }
            run.size += at - begin;
            if (at == a_bytes.size()) {
                break;
            }
            // A run that has begun to repeat keeps its pattern. "\n  \n  " grows the pattern to
            // "\n  " and ends as one run of size 6, while "\n\n  " takes two runs, as "\n" has
            // repeated before the first space.
            if (run.size == run.patternSize && run.patternSize < XmlCuts::BlankRun::MAX_PATTERN) {
                run.pattern[run.patternSize++] = a_bytes[at++];
                ++run.size;
                continue;
            }
        }
        if (a_runs.size() == XmlCuts::MAX_BLANK_RUNS) {
            a_runs.resize(nmbBefore);
            if (nmbBefore > 0) {
                a_runs.back() = lastBefore;
            }
            return false;
        }
        a_runs.emplace_back();
        a_runs.back().pattern[0] = a_bytes[at++];
        a_runs.back().patternSize = 1;
        a_runs.back().size = 1;
    }
    return true;
}

}  // namespace

// The offset counts from the start of the run: with a pattern of three bytes, offset 4 begins at
// pattern[1]. The run's size is not checked, so the caller must stay within it, and patternSize
// must not be 0.
void XmlCuts::BlankRun::copy(std::uint64_t a_offset, char* a_buffer, std::size_t a_size) const {
    for (std::size_t i = 0; i < a_size; ++i) {
        a_buffer[i] = pattern[(a_offset + i) % patternSize];
    }
}

// Returns false when the blanks of a text cut need too many runs, and the cuts are then as they
// were before the call. Cuts that are not text keep only their counts, not their bytes.
bool XmlCuts::add(std::size_t a_offset, std::string_view a_bytes, bool a_isText) {
    if (a_bytes.empty()) {
        return true;
    }
    // Two cuts can share an offset if one is text and the other is not.
    bool const extends = !m_cuts.empty() && m_cuts.back().offset == a_offset && m_cuts.back().isText == a_isText;
    if (!extends) {
        Cut cut;
        cut.offset = a_offset;
        cut.isText = a_isText;
        // The runs are filled before the cut joins the list, so a failure leaves no empty cut
        // behind.
        if (a_isText && !appendBlanks(cut.blanks, a_bytes)) {
            return false;
        }
        m_cuts.push_back(std::move(cut));
    } else if (a_isText && !appendBlanks(m_cuts.back().blanks, a_bytes)) {
        return false;
    }
    Cut& cut = m_cuts.back();
    cut.nmbBytes += a_bytes.size();
    // Pieces add up as if they had come at once: " " and then "\n  " give one line feed with 2
    // bytes after it, and a further "\t" makes that 3.
    std::size_t const lastLineFeed = a_bytes.rfind('\n');
    if (lastLineFeed == std::string_view::npos) {
        cut.nmbBytesAfterLastLineFeed += a_bytes.size();
    } else {
        cut.nmbLineFeeds += countLineFeedsIn(a_bytes);
        cut.nmbBytesAfterLastLineFeed = a_bytes.size() - lastLineFeed - 1;
    }
    return true;
}

// Gives the number of cuts when none lies at or after the offset.
std::size_t XmlCuts::firstFrom(std::size_t a_offset) const {
    return static_cast<std::size_t>(
        std::lower_bound(m_cuts.begin(), m_cuts.end(), a_offset,
                         [](Cut const& a_cut, std::size_t a_at) { return a_cut.offset < a_at; }) -
        m_cuts.begin());
}

// Moves on from a known place, so the text before a_from is not counted again. It needs a_from <=
// a_to <= the size of the text. For "ab\ncd" with "\n " cut at offset 4, going from 0 at {1, 1} to
// 5 passes {2, 2} before the cut and {3, 2} after it, and ends at {3, 3}.
std::pair<std::size_t, std::size_t> XmlCuts::placeAfter(std::string_view a_text, std::size_t a_from,
                                                        std::pair<std::size_t, std::size_t> a_place,
                                                        std::size_t a_to) const {
    auto [line, column] = a_place;
    std::size_t at = a_from;
    auto const countTo = [&](std::size_t a_end) {
        char const* begin = a_text.data() + at;
        char const* const end = a_text.data() + a_end;
        while (auto const* const lineFeed =
                   static_cast<char const*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)))) {
            ++line;
            column = 1;
            begin = lineFeed + 1;
        }
        column += static_cast<std::size_t>(end - begin);
        at = a_end;
    };
    // The cuts before the byte at a_from count in its place already.
    for (std::size_t i = firstFrom(a_from + 1); i < m_cuts.size() && m_cuts[i].offset <= a_to; ++i) {
        Cut const& cut = m_cuts[i];
        // The text before the cut has to be counted first, because a line feed in the cut starts
        // the column anew.
        countTo(cut.offset);
        if (cut.nmbLineFeeds > 0) {
            line += cut.nmbLineFeeds;
            column = cut.nmbBytesAfterLastLineFeed + 1;
        } else {
            column += cut.nmbBytes;
        }
    }
    countTo(a_to);
    return {line, column};
}

std::size_t XmlCuts::columnOf(std::string_view a_text, std::size_t a_offset) const {
    // At offset 0 there is nothing to search, and a_offset - 1 would wrap around.
    std::size_t const lineFeed = a_offset == 0 ? std::string_view::npos : a_text.rfind('\n', a_offset - 1);
    std::size_t const lineBegin = lineFeed == std::string_view::npos ? 0 : lineFeed + 1;
    // The cuts on the line up to the offset; the line may begin in one.
    std::size_t column = a_offset - lineBegin + 1;
    for (std::size_t i = firstFrom(lineBegin); i < m_cuts.size() && m_cuts[i].offset <= a_offset; ++i) {
        Cut const& cut = m_cuts[i];
        // A cut with a line feed discards the column so far and counts from its own last line
        // feed; one without only adds its bytes, as the text on both sides is already counted.
        column = cut.nmbLineFeeds > 0 ? a_offset - cut.offset + cut.nmbBytesAfterLastLineFeed + 1
                                      : column + cut.nmbBytes;
    }
    return column;
}

std::pair<std::size_t, std::size_t> XmlCuts::placeOf(std::string_view a_text, std::size_t a_offset) const {
    // An offset past the end gives the place of the end.
    a_offset = std::min(a_offset, a_text.size());
    std::size_t line = 1 + countLineFeedsIn(a_text.substr(0, a_offset));
    // A cut exactly at the offset counts too, since its bytes stood before the byte now there.
    for (std::size_t i = 0; i < m_cuts.size() && m_cuts[i].offset <= a_offset; ++i) {
        line += m_cuts[i].nmbLineFeeds;
    }
    return {line, columnOf(a_text, a_offset)};
}

}  // namespace base
