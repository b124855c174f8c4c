#pragma once

#include <memory>
#include <ostream>

namespace base {

// Passes an XML document on to another stream and writes as character
// references the characters that a conforming reader would not return as
// written: tab, line feed and carriage return in attribute values (&#9;,
// &#10;, &#13;, which the reader would turn into blanks) and carriage return
// in text (&#13;, which it would turn into a line feed). Everything else
// passes unchanged, so a document without such characters keeps its bytes.
// The document's writer escapes & < > " ' itself (as the archive library and
// the property-tree writer do); comments, processing instructions, CDATA
// sections and the document type pass as they are.
//
// Every XML document the system writes goes through one of these. Failures
// show in the target stream's state, as if the document had been written to
// it directly.
class XmlEscapingStream : public std::ostream {
public:
    explicit XmlEscapingStream(std::ostream& a_target);
    ~XmlEscapingStream() override;  // flushes
    XmlEscapingStream(XmlEscapingStream const&) = delete;
    XmlEscapingStream& operator=(XmlEscapingStream const&) = delete;

private:
    class Buffer;
    std::unique_ptr<Buffer> m_buffer;
};

}  // namespace base
