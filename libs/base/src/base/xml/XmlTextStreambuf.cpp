#include "base/xml/XmlTextStreambuf.h"

#include <algorithm>
#include <vector>

namespace base {

XmlTextStreambuf::XmlTextStreambuf(std::string_view a_text, XmlCuts const& a_cuts, bool a_givesBlanks)
    : m_text(a_text), m_cuts(a_cuts), m_givesBlanks(a_givesBlanks) {
    findCut(0);
}

void XmlTextStreambuf::findCut(std::size_t a_from) {
    std::vector<XmlCuts::Cut> const& cuts = m_cuts.get();
    auto const isGiven = [this](XmlCuts::Cut const& a_cut) {
        std::size_t const at = a_cut.offset;
        bool const beforeStartTag = at + 1 < m_text.size() && m_text[at] == '<' && m_text[at + 1] != '/';
        return m_givesBlanks && a_cut.isText && !beforeStartTag;
    };
    m_cut = m_cuts.firstFrom(a_from);
    while (m_cut < cuts.size() && !isGiven(cuts[m_cut])) {
        ++m_cut;
    }
    m_run = 0;
    m_ofRun = 0;
}

XmlTextStreambuf::int_type XmlTextStreambuf::underflow() {
    std::vector<XmlCuts::Cut> const& cuts = m_cuts.get();
    while (true) {
        if (m_inCut) {
            XmlCuts::Cut const& cut = cuts[m_cut];
            if (m_run == cut.blanks.size()) {
                m_inCut = false;
                findCut(cut.offset + 1);
                continue;
            }
            XmlCuts::BlankRun const& run = cut.blanks[m_run];
            auto const size = static_cast<std::size_t>(std::min<std::uint64_t>(run.size - m_ofRun, sizeof m_blanks));
            run.copy(m_ofRun, m_blanks, size);
            setg(m_blanks, m_blanks, m_blanks + size);
            m_ofRun += size;
            if (m_ofRun == run.size) {
                ++m_run;
                m_ofRun = 0;
            }
            return traits_type::to_int_type(m_blanks[0]);
        }
        std::size_t const end = m_cut < cuts.size() ? std::min(cuts[m_cut].offset, m_text.size()) : m_text.size();
        if (m_offset < end) {
            char* const begin = const_cast<char*>(m_text.data()) + m_offset;
            setg(begin, begin, begin + (end - m_offset));
            m_offset = end;
            return traits_type::to_int_type(*begin);
        }
        if (m_cut >= cuts.size() || cuts[m_cut].offset > m_text.size()) {
            return traits_type::eof();
        }
        m_inCut = true;
    }
}

XmlTextStreambuf::pos_type XmlTextStreambuf::seekoff(off_type a_offset, std::ios_base::seekdir a_direction,
                                                     std::ios_base::openmode a_mode) {
    if (a_offset != 0 || a_direction != std::ios_base::cur || (a_mode & std::ios_base::in) == 0) {
        return pos_type(off_type(-1));
    }
    if (eback() == m_blanks && gptr() < egptr()) {
        return pos_type(static_cast<off_type>(m_cuts.get()[m_cut].offset));
    }
    if (eback() != nullptr && eback() != m_blanks) {
        return pos_type(static_cast<off_type>(gptr() - m_text.data()));
    }
    return pos_type(static_cast<off_type>(m_offset));
}

}  // namespace base
