#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace zqAdapter {

// Takes the text of an XML archive document, as the archive writes it, and
// writes its outermost element as the property-tree XML writer writes the tree
// the property-tree XML reader makes of the text, indented by four blanks per
// level from the given level on: text between elements dropped, the texts of
// leaves and attribute values as that writer escapes them, and an empty element
// without attributes as start and end tag (the archive reader takes no "<x/>").
// The declaration and document type are left out. Works as the text arrives,
// so memory stays bounded by the nesting and the longest text.
class ArchiveRewriter : private std::streambuf {
public:
    ArchiveRewriter(std::ostream& a_target, int a_indent);
    ArchiveRewriter(ArchiveRewriter const&) = delete;
    ArchiveRewriter& operator=(ArchiveRewriter const&) = delete;

    // The stream the archive writes to.
    std::ostream& stream() { return m_stream; }

    // Rewrites what is left; raises base::Exception when the text ended inside
    // an element, and as raiseFailure does.
    void finish();
    // Raises base::Exception when the text holds a NUL character (which the
    // property-tree reader takes for the end of the text).
    void raiseFailure() const;

private:
    struct Element {
        std::string name;
        std::string attributes;  // as written: ` name="value"` each
        std::string text;
        bool startWritten = false;  // written once a child element shows up
    };

    int overflow(int a_c) override;
    int sync() override;
    // Rewrites every complete tag and text of the pending input.
    void rewrite();
    void startTag(char const* a_begin, char const* a_end);
    void endTag();
    void writeStartTag(std::size_t a_depth);
    // m_line: the indentation of an element at that depth below the outermost.
    void startLine(std::size_t a_depth);
    void writeLine();

    std::ostream& m_target;
    int m_indent;
    std::vector<char> m_buffer;
    std::string m_pending;
    std::vector<Element> m_open;  // the first m_depth are open
    std::size_t m_depth = 0;
    std::string m_line;
    std::string m_failure;
    std::ostream m_stream;
};

}  // namespace zqAdapter
