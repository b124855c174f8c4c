#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

#include "base/xml/XmlCuts.h"

namespace base {

// The bytes of a document as base::XmlScanner reads them from a stream: a
// block at a time, as the scanner needs them, so that a document refused at
// a fault is read hardly further than that fault. What was read is kept in
// one piece, for the reader's further passes.
class XmlInput {
public:
    // The bytes asked of the stream at least at a time.
    static constexpr std::size_t BLOCK_SIZE = 64 * 1024;

    // a_mayHandBack: the stream may hold more after the document, which is
    // handed back to it (handBack); the input then takes no more from the
    // stream at a time than it holds ready (in_avail), so that what it took
    // after the document can be put back. a_sizeHint: the size the document
    // may have (the file's), 0 when not known; room for it is made at once,
    // up to a limit, so that a document of that size is not moved as it is
    // read.
    XmlInput(std::streambuf& a_source, bool a_mayHandBack, std::size_t a_sizeHint = 0);

    // The bytes read so far.
    std::string_view getText() const { return std::string_view(m_data.get(), m_size); }
    // The stream has ended (or has been handed back its rest).
    bool isComplete() const { return m_complete; }

    // Reads a_atLeast more bytes (a block at least, unless the input may hand
    // back), fewer only when the stream ends before.
    // The bytes read before may move to a larger block: the block that held
    // them stays until the next call, so that positions in it can be moved
    // along.
    void readMore(std::size_t a_atLeast);

    // Puts the bytes from the offset on back into the stream and ends the
    // input there. False, with nothing changed, when the input may not hand
    // back or the stream cannot take them back.
    bool handBack(std::size_t a_offset);

    // Leaves the bytes from a_from up to a_to out of the text, as a cut at
    // a_from (see XmlCuts); the bytes read after them move to a_from. False,
    // with nothing changed, when the blanks of a text (a_isText) would take
    // too many runs.
    bool cut(std::size_t a_from, std::size_t a_to, bool a_isText = false);
    // The runs cut so far.
    XmlCuts const& getCuts() const { return m_cuts; }

    // Hands the bytes read over to the caller, who keeps them without a copy
    // (getText() tells how many there are); the input holds none after.
    std::unique_ptr<char[]> release();

private:
    void reserve(std::size_t a_size);

    std::streambuf& m_source;
    bool m_mayHandBack;
    bool m_complete = false;
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::unique_ptr<char[]> m_retired;  // the block the bytes left last
    // Bytes taken since the stream last refilled its buffer: as many can be
    // put back.
    std::size_t m_takenFromBuffer = 0;
    XmlCuts m_cuts;
};

}  // namespace base
