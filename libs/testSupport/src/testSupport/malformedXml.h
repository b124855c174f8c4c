#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Pieces of XML that a conforming reader refuses, for the tests of every XML
// reader of the system: each test puts them into a well-formed document of its
// own, has xmllint refuse the result and expects its reader to refuse it at
// the marked place with the reason given.
namespace testSupport::malformedXml {

// Where a piece goes in the host document.
enum class Place {
    Attributes,    // into a start tag, after its attributes
    Content,       // into an element, as its content
    Prolog,        // before the root element, after the document type if any
    Epilog,        // after the root element
    Declaration,   // in place of the XML declaration
    DocumentType,  // in place of the document type (or after the declaration)
};

struct Piece {
    char const* name;
    Place place;
    // '@' marks where the reader must report the fault; it is not part of
    // the piece.
    std::string text;
    // "{element}" stands for the name of the element the piece went into.
    std::string reason;
};

inline std::vector<Piece> const& pieces() {
    static std::vector<Piece> const all = {
        {"UndefinedEntityInAttribute", Place::Attributes, " A=\"L1@&foo;\"",
         "the entity &foo; is not defined (only &lt; &gt; &amp; &apos; &quot; are)"},
        {"BareAmpersandInAttribute", Place::Attributes, " A=\"L1 @& L2\"", "'&' begins no reference (write &amp;)"},
        {"LessThanInAttribute", Place::Attributes, " A=\"L@<1\"", "'<' in the value of the attribute A (write &lt;)"},
        {"RepeatedAttribute", Place::Attributes, " A=\"L1\" @A=\"L9\"",
         "the attribute A is given twice in <{element}>"},
        {"AttributeWithoutQuotes", Place::Attributes, " A=@L1", "a quoted value must follow A="},
        {"AttributeWithoutValue", Place::Attributes, " A@", "'=' must follow the attribute name A"},
        {"AttributesWithoutWhiteSpace", Place::Attributes, " A=\"1\"@B=\"2\"",
         "white space must come before the attribute B"},
        {"ReferenceInAttributeName", Place::Attributes, " @A&#65;=\"1\"", "the attribute name 'A&#65;' is no XML name"},
        {"AttributeNameStartingWithADigit", Place::Attributes, " @1A=\"1\"", "the attribute name '1A' is no XML name"},
        {"EmptyCharacterReference", Place::Attributes, " A=\"L@&#;\"", "invalid character reference"},
        {"EmptyHexadecimalReference", Place::Attributes, " A=\"L@&#x;\"", "invalid character reference"},
        {"UpperCaseHexadecimalMarker", Place::Attributes, " A=\"L@&#X41;\"", "invalid character reference"},
        {"ReferenceToNoCharacter", Place::Attributes, " A=\"L@&#xD800;\"", "invalid character reference"},
        {"ReferenceWithoutSemicolon", Place::Attributes, " A=\"L@&amp\"", "'&' begins no reference (write &amp;)"},
        {"LessThanInText", Place::Content, "a <@ b", "an element name must follow '<'"},
        {"AmpersandInText", Place::Content, "a @& b", "'&' begins no reference (write &amp;)"},
        {"UndefinedEntityInText", Place::Content, "a@&nbsp;b",
         "the entity &nbsp; is not defined (only &lt; &gt; &amp; &apos; &quot; are)"},
        {"CdataEndInText", Place::Content, "a @]]> b", "']]>' in text (write ]]&gt;)"},
        {"DoubleDashInComment", Place::Content, "<!-- a @-- b -->", "'--' inside a comment"},
        {"CommentEndingInThreeDashes", Place::Content, "<!-- a @--->", "'--' inside a comment"},
        {"UnterminatedComment", Place::Content, "@<!-- a", "the comment is not closed"},
        {"UnterminatedCdata", Place::Content, "@<![CDATA[ a", "the CDATA section is not closed"},
        {"UnterminatedInstruction", Place::Content, "@<?pi a", "the processing instruction is not closed"},
        {"ElementNameStartingWithADigit", Place::Content, "<@1a/>", "the element name '1a' is no XML name"},
        {"ElementNameWithPercent", Place::Content, "<@a%b/>", "the element name 'a%b' is no XML name"},
        {"ReferenceInElementName", Place::Content, "<@a&#65;/>", "the element name 'a&#65;' is no XML name"},
        {"ClosingTagWithAttribute", Place::Content, "<b></b @x=\"1\">", "'>' must end the closing tag </b>"},
        {"DeclarationInContent", Place::Content, "@<?xml version=\"1.0\"?>",
         "the XML declaration is allowed only at the start of the document"},
        {"ReservedInstructionTarget", Place::Content, "<?@XmL x?>",
         "the processing instruction target 'XmL' is reserved"},
        {"InstructionWithoutTarget", Place::Content, "<?@ x?>", "a target must follow '<?'"},
        {"MarkupDeclarationInContent", Place::Content, "@<!x>",
         "'<!' begins no comment, CDATA section or document type"},
        {"TextBeforeTheRoot", Place::Prolog, "@x", "text outside the root element"},
        {"CdataBeforeTheRoot", Place::Prolog, "@<![CDATA[x]]>", "a CDATA section outside the root element"},
        {"TextAfterTheRoot", Place::Epilog, "@x", "text outside the root element"},
        {"ClosingTagAfterTheRoot", Place::Epilog, "@</x>", "</x> closes no element"},
        {"DocumentTypeAfterTheRoot", Place::Epilog, "@<!DOCTYPE x>",
         "the document type must come once, before the root element"},
        {"DeclarationWithoutVersion", Place::Declaration, "<?xml @encoding=\"UTF-8\"?>",
         "the XML declaration is malformed"},
        {"DeclarationWithAnotherPseudoAttribute", Place::Declaration, "<?xml version=\"1.0\" @site=\"x\"?>",
         "the XML declaration is malformed"},
        {"DeclarationOfVersionTwo", Place::Declaration, "<?xml version=\"@2.0\"?>",
         "the XML declaration is malformed"},
        {"DeclarationStandaloneMaybe", Place::Declaration, "<?xml version=\"1.0\" standalone=\"@maybe\"?>",
         "the XML declaration is malformed"},
        {"DocumentTypeWithoutName", Place::DocumentType, "<!DOCTYPE@>", "white space must come after <!DOCTYPE"},
        {"DocumentTypeWithAWord", Place::DocumentType, "<!DOCTYPE r @word>", "'>' must end the document type"},
        {"PublicDocumentTypeWithoutSystemIdentifier", Place::DocumentType, "<!DOCTYPE r PUBLIC \"x\"@>",
         "white space must come after the public identifier"},
        {"TextInTheInternalSubset", Place::DocumentType, "<!DOCTYPE r [ @junk ]>",
         "the internal subset of the document type holds what is no declaration"},
    };
    return all;
}

// The document with the marker removed; a_line and a_column (in bytes, from
// 1) give the marked place.
inline std::string unmarked(std::string a_document, std::size_t& a_line, std::size_t& a_column) {
    std::size_t const marker = a_document.find('@');
    std::size_t const lineBegin = a_document.rfind('\n', marker);
    a_line = 1;
    for (std::size_t at = 0; at < marker; ++at) {
        a_line += a_document[at] == '\n' ? 1 : 0;
    }
    a_column = marker - (lineBegin == std::string::npos ? 0 : lineBegin + 1) + 1;
    return a_document.erase(marker, 1);
}

}  // namespace testSupport::malformedXml
