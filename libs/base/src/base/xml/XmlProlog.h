#pragma once

namespace base {

class XmlScanner;
class XmlScanText;

// The prolog of a document as base::XmlScanner reads it: the XML declaration
// (version, then optionally encoding and standalone, in this order) and the
// document type with its external identifier and internal subset, whose
// declarations are taken by their outline (keyword, quoted literals, '>').
// Reads on from the scanner's position and fails through the scanner.
class XmlProlog {
public:
    explicit XmlProlog(XmlScanner& a_scanner);

    // The XML declaration that begins at a_start, read past its target.
    void declaration(char const* a_start);
    // The document type at the scanner's position ("<!DOCTYPE").
    void documentType();

private:
    void internalSubset(char const* a_start);
    void quotedLiteral(char const* a_what);

    XmlScanner& m_scanner;
    char const*& m_position;  // the scanner's
    XmlScanText& m_text;
};

}  // namespace base
