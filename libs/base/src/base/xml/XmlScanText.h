#pragma once

#include <cstddef>
#include <string_view>

namespace base {

class XmlCuts;
class XmlInput;

// The bytes of a document that base::XmlScanner may look at: the document
// held in memory (the text kept of one read before, with its cuts), or as
// much of it as has been read from an XmlInput, in either case up to its
// first NUL byte.
class XmlScanText {
public:
    explicit XmlScanText(std::string_view a_document, XmlCuts const* a_cuts = nullptr);
    // Reads enough of the input for a byte-order mark.
    explicit XmlScanText(XmlInput& a_input);

    std::string_view getDocument() const { return m_document; }
    char const* begin() const { return m_document.data(); }
    char const* end() const { return m_end; }
    // end() stands at a NUL byte of the document.
    bool endsAtNul() const { return m_nulAtEnd; }
    // More of the input may be read.
    bool isReading() const;
    // The document may go on past end(): a NUL byte stands there, or more may
    // be read.
    bool mayGoOn() const { return m_nulAtEnd || isReading(); }

    // Reads at least as many bytes as lie from a_from to the end. The bytes
    // may move to a larger block, and the block that held them stays until
    // the next call: returns where they began before, so that positions in
    // them can be moved along.
    char const* readMore(char const* a_from);
    // Ends the document at the offset and hands the bytes after it back to
    // the input's stream (XmlInput::handBack); false, with nothing changed,
    // when they cannot be handed back.
    bool handBack(std::size_t a_offset);
    // Leaves the bytes from a_from up to a_to of the input out of the text
    // (XmlInput::cut); the bytes after them move to a_from. False, with
    // nothing changed, when the input keeps them.
    bool cut(char const* a_from, char const* a_to, bool a_isText);
    // The runs cut from the text; none when nothing is.
    XmlCuts const* getCuts() const { return m_cuts; }

    // The line of a position (lines counted by their line feeds, those of the
    // cuts before it included), counting on from the last position asked for
    // when it lies after it.
    std::size_t getLine(char const* a_position);
    // The column (in bytes, from 1) of the position on its line; counts as
    // getLine does.
    std::size_t getColumn(char const* a_position);

    // The end of a text from the position that may be given before the rest
    // is read: end(), less a reference, a character or "]]>" it may cut.
    char const* textCut(char const* a_position) const;
    // The end, less the bytes of a character of several bytes that it cuts.
    static char const* characterCut(char const* a_begin, char const* a_end);

private:
    // Takes the bytes up to the first NUL byte of those from a_checked on
    // (those before hold none).
    void setText(std::string_view a_text, std::size_t a_checked);

    XmlInput* m_input = nullptr;
    XmlCuts const* m_cuts = nullptr;
    std::string_view m_document;
    char const* m_end = nullptr;
    bool m_nulAtEnd = false;
    char const* m_lineCursor = nullptr;  // the position whose line was asked for last
    char const* m_lineBegin = nullptr;   // of the line m_lineCursor lies on
    std::size_t m_lineCut = 0;           // bytes of that line cut before m_lineCursor
    std::size_t m_nextCut = 0;           // the first cut not counted yet
    std::size_t m_line = 1;
};

}  // namespace base
