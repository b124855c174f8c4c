#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// References and the characters of texts and attribute values of XML 1.0, for
// the XML readers of the system: what a conforming parser makes of the raw
// text between the markup.
namespace base::xml {

// The offset in the raw text of its first malformed reference ('&' that
// begins no reference, a character reference that is malformed or names no
// character, an entity other than the five predefined ones), with the reason;
// npos when there is none.
std::size_t findMalformedReference(std::string_view a_raw, std::string& a_reason);

// Appends the value of an attribute as a conforming parser gives it: each
// reference replaced by its character, each raw tab, line feed and carriage
// return made a blank (a carriage return followed by a line feed gives one).
// Characters given as references stay as they are. For values the scanner
// gave (see base::XmlScanner).
void decodeAttribute(std::string_view a_raw, std::string& a_value);

// Appends a text as a conforming parser gives it: each reference replaced by
// its character, each raw carriage return followed by a line feed and each
// other raw carriage return made a line feed. For texts the scanner gave.
void decodeText(std::string_view a_raw, std::string& a_text);

// Appends the text of a CDATA section with its line ends made line feeds, as
// decodeText does.
void appendWithLineFeeds(std::string_view a_raw, std::string& a_text);

// The offset in the raw text of the first byte that is not part of
// well-formed UTF-8, of the first character XML cannot hold (see
// base::isStorableText), or of the first reference to such a character;
// npos when there is none. References count only when asked for (not in
// CDATA sections).
std::size_t findUnstorable(std::string_view a_raw, bool a_references);

// What lies at an offset findUnstorable gave: "a byte that is not UTF-8",
// "the character U+1, which XML cannot hold" or "a reference to the
// character U+1, which XML cannot hold".
std::string describeUnstorable(std::string_view a_raw, std::size_t a_offset);

// The code point of the well-formed character reference at the start of the
// text ("&#...;"); false for anything else.
bool readCharacterReference(std::string_view a_text, unsigned long& a_code);

}  // namespace base::xml
