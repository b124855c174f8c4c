#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "base/XmlScanner.h"
#include "base/persistence.h"

namespace base::persistence::detail {

// Takes one document from a stream and checks it, for takeDocument
// (base/persistence.h), which says what it checks.
class DocumentScanner {
public:
    // a_toTheEnd: the document is the whole input; otherwise a following
    // document's XML declaration is handed back to the stream.
    DocumentScanner(std::streambuf& a_source, bool a_toTheEnd) : m_source(a_source), m_toTheEnd(a_toTheEnd) {}

    // The document, cut before its first fault.
    TakenDocument scan();

private:
    static constexpr int EOF_CHAR = std::char_traits<char>::eof();
    // Longest count text kept; a longer one is no number the archive reads.
    static constexpr std::size_t MAX_COUNT_TEXT = 40;

    struct Element {
        std::string_view name;
        char const* position = nullptr;  // of its start tag
        bool isCount = false;            // a "count" element, whose text is kept
        std::string countText;
        bool hasCount = false;           // a "count" child was closed
        std::uint64_t count = 0;
        char const* countPosition = nullptr;
        std::uint64_t nmbItems = 0;      // closed "item" children
    };

    int next();
    int peek() { return m_source.sgetc(); }

    // Takes the document from the source: up to the end of its root element,
    // and the white space, comments and processing instructions after it.
    void take();
    // Takes characters up to and including the terminator.
    void takePast(std::string_view a_terminator);
    // Takes a tag up to its '>' (quoted values may hold '>'); returns whether
    // it closes itself.
    bool takeTag();
    void takeDocumentType();
    // After the root element: takes what may follow it up to the end of the
    // input or of a following document.
    void takeRest();

    // Checks the taken text as XML and as what the archive reads; at the
    // first fault notes it and its offset and ends with an exception that
    // scan() catches.
    void check();
    [[noreturn]] void fail(char const* a_position, std::string const& a_reason);
    // The raw text, attribute value or CDATA section: well-formed UTF-8 of
    // characters XML can hold, and references only to ASCII characters.
    void checkData(std::string_view a_raw, bool a_references);
    void checkCount(Element const& a_element);
    void close();

    std::streambuf& m_source;
    bool m_toTheEnd;
    std::string m_text;
    XmlScanner* m_scanner = nullptr;  // while checking
    std::string m_fault;
    std::size_t m_faultOffset = 0;
    std::vector<Element> m_open;
};

}  // namespace base::persistence::detail
