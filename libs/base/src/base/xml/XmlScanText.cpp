/*
 * Holds the stretch of document bytes that the scanner's pointers run over, and turns positions in
 * it into lines and columns. Constructors, readMore, handBack and cut all go through setText,
 * which ends that stretch at the first NUL byte. Reading may move the bytes, so readMore shifts
 * the two line pointers and returns the old start for the caller to shift its own. Lines are
 * counted on from the last position asked for, with what the cuts before it held added.
 */
#include "base/xml/XmlScanText.h"

#include <algorithm>
#include <cstring>

#include "base/xml/XmlCuts.h"
#include "base/xml/XmlInput.h"
#include "base/xml/xmlNames.h"

namespace base {

namespace {

// A byte that may go on a reference begun by '&' before it ("&#x41;", "&lt;").
bool continuesReference(unsigned char a_byte) { return a_byte == '#' || xml::continuesAsciiName(a_byte); }

}  // namespace

XmlScanText::XmlScanText(std::string_view a_document, XmlCuts const* a_cuts) : m_cuts(a_cuts) {
    setText(a_document, 0);
    m_lineCursor = m_lineBegin = m_document.data();
}

XmlScanText::XmlScanText(XmlInput& a_input) : m_input(&a_input), m_cuts(&a_input.getCuts()) {
    // Enough for the byte-order mark.
    while (a_input.getText().size() < 3 && !a_input.isComplete()) {
        a_input.readMore(1);
    }
    setText(a_input.getText(), 0);
    m_lineCursor = m_lineBegin = m_document.data();
}

bool XmlScanText::isReading() const { return m_input != nullptr && !m_input->isComplete(); }

void XmlScanText::setText(std::string_view a_text, std::size_t a_checked) {
    auto const* const zero = static_cast<char const*>(
        std::memchr(a_text.data() + a_checked, '\0', a_text.size() - a_checked));
    m_nulAtEnd = zero != nullptr;
    m_document = a_text.substr(0, m_nulAtEnd ? static_cast<std::size_t>(zero - a_text.data()) : a_text.size());
    m_end = m_document.data() + m_document.size();
}

char const* XmlScanText::readMore(char const* a_from) {
    char const* const before = m_document.data();
    std::size_t const size = m_document.size();
    // As many bytes again as the token has so far, so that a long token is
    // scanned a few times only.
    m_input->readMore(std::max<std::size_t>(static_cast<std::size_t>(m_end - a_from), 1));
    // The search for a NUL goes on at the old size. Bytes before it hold none, and a NUL that
    // ended the text earlier stands exactly there and is found again.
    setText(m_input->getText(), size);
    char const* const after = m_document.data();
    m_lineCursor = after + (m_lineCursor - before);
    m_lineBegin = after + (m_lineBegin - before);
    return before;
}

bool XmlScanText::handBack(std::size_t a_offset) {
    if (m_input == nullptr || !m_input->handBack(a_offset)) {
        return false;
    }
    // Passing the full size leaves nothing to search, so the text kept is taken whole and
    // endsAtNul() turns false.
    setText(m_input->getText(), m_input->getText().size());
    return true;
}

bool XmlScanText::cut(char const* a_from, char const* a_to, bool a_isText) {
    auto const from = static_cast<std::size_t>(a_from - m_document.data());
    if (!m_input->cut(from, static_cast<std::size_t>(a_to - m_document.data()), a_isText)) {
        return false;
    }
    // The bytes after the cut now begin at this offset, so the search for a NUL starts over from
    // there.
    setText(m_input->getText(), from);
    if (m_lineCursor >= a_from) {
        // Counted past the cut: counted again from the start when asked.
        m_lineCursor = m_lineBegin = m_document.data();
        m_lineCut = 0;
        m_nextCut = 0;
        m_line = 1;
    }
    return true;
}

std::size_t XmlScanText::getLine(char const* a_position) {
    if (a_position < m_lineCursor) {
        m_lineCursor = m_document.data();
        m_lineBegin = m_lineCursor;
        m_lineCut = 0;
        m_nextCut = 0;
        m_line = 1;
    }
    auto const countTo = [this](char const* a_to) {
        for (char const* end = m_lineCursor;
             (end = static_cast<char const*>(std::memchr(end, '\n', static_cast<std::size_t>(a_to - end)))) !=
             nullptr;) {
            ++m_line;
            m_lineBegin = ++end;
            // Bytes cut earlier belong to the line that has just ended.
            m_lineCut = 0;
        }
        m_lineCursor = a_to;
    };
    // The cuts up to the position stand between the bytes kept.
    auto const offset = static_cast<std::size_t>(a_position - m_document.data());
    for (; m_cuts != nullptr && m_nextCut < m_cuts->get().size() && m_cuts->get()[m_nextCut].offset <= offset;
         ++m_nextCut) {
        XmlCuts::Cut const& cut = m_cuts->get()[m_nextCut];
        countTo(m_document.data() + cut.offset);
        m_line += cut.nmbLineFeeds;
        if (cut.nmbLineFeeds > 0) {
            m_lineBegin = m_lineCursor;
            m_lineCut = cut.nmbBytesAfterLastLineFeed;
        } else {
            m_lineCut += cut.nmbBytes;
        }
    }
    countTo(a_position);
    return m_line;
}

std::size_t XmlScanText::getColumn(char const* a_position) {
    // Called for its effect: it sets m_lineBegin and m_lineCut for this position.
    getLine(a_position);
    return static_cast<std::size_t>(a_position - m_lineBegin) + m_lineCut + 1;
}

// Steps back over at most three continuation bytes to the lead byte and compares the length it
// announces with the bytes there. For 'a', E2, 82 the lead E2 announces 3 bytes but only 2 are
// there, so the end moves back to E2; with AC after them the end stays.
char const* XmlScanText::characterCut(char const* a_begin, char const* a_end) {
    char const* lead = a_end;
    while (lead > a_begin && a_end - lead < 3 && (static_cast<unsigned char>(lead[-1]) & 0xC0) == 0x80) {
        --lead;
    }
    if (lead > a_begin && static_cast<unsigned char>(lead[-1]) >= 0xC0) {
        unsigned const byte = static_cast<unsigned char>(*--lead);
        long const length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        if (a_end - lead < length) {
            return lead;
        }
    }
    return a_end;
}

char const* XmlScanText::textCut(char const* a_position) const {
    char const* cut = m_end;
    // "]]>", which text may not hold
    for (int i = 0; i < 2 && cut > a_position && cut[-1] == ']'; ++i) {
        --cut;
    }
    cut = characterCut(a_position, cut);
    // a reference: '&' and what may go on it up to the cut
    char const* reference = cut;
    // Without a '&' in front of this run the cut stays: "a word" is given whole, while "a &am" is
    // given as "a ".
    while (reference > a_position && continuesReference(static_cast<unsigned char>(reference[-1]))) {
        --reference;
    }
    if (reference > a_position && reference[-1] == '&') {
        cut = reference - 1;
    }
    return cut;
}

}  // namespace base
