#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string_view>

#include "base/xml/XmlCuts.h"

namespace base {

// The text kept of a document read before (see XmlCuts) as a stream, for the
// archive that reads it: the blanks cut from its texts come again in their
// places, but for those before a start tag, which the archive reads over. Its
// position (seekoff from the current one) is the offset of the text kept that
// is read next; within blanks given again, that of their cut.
class XmlTextStreambuf : public std::streambuf {
public:
    // The text and the cuts must outlive this. a_givesBlanks: false for the
    // text of a document cut before its fault, which no value is read from
    // whole.
    XmlTextStreambuf(std::string_view a_text, XmlCuts const& a_cuts, bool a_givesBlanks = true);

protected:
    int_type underflow() override;
    pos_type seekoff(off_type a_offset, std::ios_base::seekdir a_direction, std::ios_base::openmode a_mode) override;

private:
    // Finds the next cut of a text from the offset on.
    void findCut(std::size_t a_from);

    std::string_view m_text;
    XmlCuts const& m_cuts;
    bool m_givesBlanks;
    std::size_t m_offset = 0;  // of the text kept, after the part being read
    std::size_t m_cut = 0;     // the next cut of a text, or the one whose blanks are read
    bool m_inCut = false;
    std::size_t m_run = 0;          // of the cut's blanks
    std::uint64_t m_ofRun = 0;      // given of that run
    char m_blanks[4096];
};

}  // namespace base
