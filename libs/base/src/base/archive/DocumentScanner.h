#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "base/archive/persistence.h"
#include "base/xml/XmlInput.h"
#include "base/xml/XmlScanner.h"

namespace base::persistence::detail {

// Takes one document from a stream and checks it, for takeDocument
// (base/persistence.h), which says what it checks. The checks read the stream
// as they go, so a document is read no further than its first fault.
class DocumentScanner {
public:
    // a_toTheEnd: the document is the whole input; otherwise a following
    // document's XML declaration is handed back to the stream.
    // a_sizeHint: the size the input may have (its file's), 0 when not known.
    DocumentScanner(std::streambuf& a_source, bool a_toTheEnd, std::size_t a_sizeHint = 0)
        : m_input(a_source, !a_toTheEnd, a_sizeHint) {}

    // The document, cut before its first fault.
    TakenDocument scan();

private:
    // Longest count text kept; a longer one is no number the archive reads.
    static constexpr std::size_t MAX_COUNT_TEXT = 40;

    // What the archive takes, judged as the document is read (see
    // XmlScanner::Rules): its names, short attribute values and only the
    // attributes it knows.
    XmlScanner::Rules rules();

    // Places are offsets into the document, which moves as more is read.
    struct Element {
        std::size_t nameOffset = 0;
        std::size_t nameLength = 0;
        std::size_t position = 0;        // of its start tag
        bool isCount = false;            // a "count" element, whose text is kept
        std::string countText;
        bool hasCount = false;           // a "count" child was closed
        std::uint64_t count = 0;
        std::size_t countPosition = 0;
        std::uint64_t nmbItems = 0;      // closed "item" children
    };

    // Checks the document as XML and as what the archive reads, up to the end
    // of its root element and the white space, comments and processing
    // instructions after it; at the first fault notes it and its offset and
    // ends with an exception that scan() catches.
    void check();
    [[noreturn]] void fail(char const* a_position, std::string const& a_reason);
    // The raw text, attribute value or CDATA section: well-formed UTF-8 of
    // characters XML can hold, and references only to ASCII characters.
    void checkData(std::string_view a_raw, bool a_references);
    void checkCount(Element const& a_element);
    void close();
    std::string_view nameOf(Element const& a_element) const;

    XmlInput m_input;
    XmlScanner* m_scanner = nullptr;  // while checking
    std::string m_fault;
    std::size_t m_faultOffset = 0;
    std::size_t m_longTextOffset = SIZE_MAX;  // see TakenDocument
    std::vector<Element> m_open;
};

}  // namespace base::persistence::detail
