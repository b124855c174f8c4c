#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace base::persistence::detail {

// Reads one document character by character, keeping the text and the line,
// for takeDocument (base/persistence.h), which says what it checks.
class DocumentScanner {
public:
    explicit DocumentScanner(std::streambuf& a_source) : m_source(a_source) {}

    // The text of the document; raises naming the line at the first fault.
    std::string scan();

private:
    static constexpr int EOF_CHAR = std::char_traits<char>::eof();
    // Longest count text kept; a longer one is no number the archive reads.
    static constexpr std::size_t MAX_COUNT_TEXT = 40;

    struct Element {
        std::string name;
        unsigned line = 0;
        bool isCount = false;           // a "count" element, whose text is kept
        std::string countText;
        bool hasCount = false;          // a "count" child was closed
        std::uint64_t count = 0;
        unsigned countLine = 0;
        std::uint64_t nmbItems = 0;     // closed "item" children
    };

    int next();
    int peek() { return m_source.sgetc(); }

    [[noreturn]] void fail(std::string const& a_reason) const;

    // A byte of text or of an attribute value: well-formed UTF-8 without
    // control characters other than tab and line ends, nor U+FFFE or U+FFFF.
    void checkByte(int a_c);

    void character(int a_c);
    // A character reference of the text: raises when it names a character
    // XML cannot hold.
    void checkReference(int a_c);
    // Takes characters up to and including the terminator.
    void skipPast(std::string const& a_terminator);

    std::string name();
    // The rest of a start tag after its name, quoted values included;
    // returns whether the tag closes itself ("/>").
    bool restOfStartTag();

    // After '<': returns true when the tag closes the outermost element.
    bool tag();

    void checkCount(Element const& a_element) const;
    void close();

    std::streambuf& m_source;
    std::string m_text;
    unsigned m_line = 1;
    std::vector<Element> m_open;
    unsigned m_continuation = 0;
    unsigned m_sequenceRest = 0;
    unsigned long m_codePoint = 0;  // of the sequence being read
    enum class Reference { None, Ampersand, Hash, Decimal, Hexadecimal };
    Reference m_reference = Reference::None;  // how much of "&#x" was read
    unsigned long m_referenceValue = 0;
    unsigned m_referenceDigits = 0;
    unsigned char m_lowest = 0x80;
    unsigned char m_highest = 0xBF;
};

}  // namespace base::persistence::detail
