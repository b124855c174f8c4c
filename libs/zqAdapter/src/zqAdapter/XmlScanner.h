#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zqAdapter {

// Reads an XML document held in memory token by token, without building a
// tree, as the property-tree XML reader reads it without flags: a byte-order
// mark, declarations, processing instructions and the document type are
// skipped; texts come raw (see decode) and CDATA sections as they stand;
// comments are tokens of their own. Refuses what is not well-formed, a closing
// tag that does not close the element opened last (which that reader would
// let pass), a NUL byte and elements nested deeper than
// base::xml::MAX_NESTING_DEPTH: raises boost::property_tree::xml_parser_error
// naming the file and the line, with the column in its message, logged on the
// adapter's channel.
class XmlScanner {
public:
    struct Attribute {
        std::string_view name;
        std::string_view value;  // raw: decode it
    };

    struct Token {
        enum class Kind { startElement, endElement, text, cdata, comment, end };
        Kind kind = Kind::end;
        std::string_view name;   // of a start or end tag
        std::string_view text;   // of a text, CDATA section or comment
        char const* position = nullptr;  // where the token begins
    };

    XmlScanner(std::string_view a_document, std::string a_fileName);

    // The next token; Kind::end once the document is read. An empty element
    // gives a start and an end token.
    Token const& next();
    // The attributes of the last start tag, in document order.
    std::vector<Attribute> const& getAttributes() const { return m_attributes; }
    // The number of elements open after the last token (an end token counts its
    // element as closed).
    std::size_t getDepth() const { return m_open.size(); }

    std::string const& getFileName() const { return m_fileName; }
    // The line of a position of the document, counting on from the last
    // position asked for when it lies after it.
    std::size_t getLine(char const* a_position);
    // The column (in bytes, from 1) of the position on its line; counts as
    // getLine does.
    std::size_t getColumn(char const* a_position);

    // Appends the text with its references replaced by their characters
    // (&lt; &gt; &amp; &apos; &quot; and numeric ones; any other '&' stays).
    static void decode(std::string_view a_raw, std::string& a_text);
    // The offset in the raw text of the first byte that is not part of
    // well-formed UTF-8, of the first character XML cannot hold (see
    // base::isStorableText), or of the first reference to such a character;
    // npos when there is none. References count only when asked for (not in
    // CDATA sections).
    static std::size_t findUnstorable(std::string_view a_raw, bool a_references);

    // Raises the parser error at the position.
    [[noreturn]] void fail(char const* a_position, std::string const& a_reason);

private:
    struct OpenElement {
        std::string_view name;
        char const* position;
    };

    void startTag();
    void endTag();
    // Past the terminator, or fails with the reason.
    void skipPast(std::string_view a_terminator, char const* a_start, char const* a_what);
    void skipDocumentType();
    void skipWhiteSpace();
    // Fails at the first malformed reference of the raw text.
    void checkReferences(std::string_view a_raw);
    std::string describeOpen() const;

    std::string_view m_document;
    std::string m_fileName;
    char const* m_position;
    char const* m_end;
    std::vector<OpenElement> m_open;
    std::vector<Attribute> m_attributes;
    Token m_token;
    bool m_pendingEnd = false;
    char const* m_lineCursor;
    char const* m_lineBegin;  // of the line m_lineCursor lies on
    std::size_t m_line = 1;
};

}  // namespace zqAdapter
