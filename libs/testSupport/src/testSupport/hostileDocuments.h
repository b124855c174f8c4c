#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

// Large hostile documents for the tests of every XML reader: each is made
// from a well-formed document of the reader (an archive or a ZQ list of
// lots), sparse where it is large (see sparseDocuments): a valid start then
// NUL bytes, an attribute value or a comment of a gigabyte, a million
// attributes, 300 MB of blanks then a bad byte, a program (all); and inside
// the elements (insideElements), a gigabyte of blanks, a CDATA section of a
// gigabyte, an element's text of a gigabyte of letters (the first member of
// an archive's object, a number or a text; the text of a ZQ lot) and a
// number of a gigabyte of letters (an archive's first number element, a ZQ
// lot's WafersCount). A reader refuses each at its fault, reading hardly
// further (sparseDocuments::READ_LIMIT) and holding little; a ZQ lot whose
// million attributes no lot reads is read, and so are a document with a
// gigabyte of blanks between its elements and a ZQ list with a text or CDATA
// section of a gigabyte that no lot reads (aroundRecords).
namespace testSupport::hostileDocuments {

// A hostile document as written: where its fault lies, the file-call shim's
// FILE_CALL_FILL rule of the run its hole reads as (empty: none), and what
// the reader says at the fault, "<file>" standing for the path of the file
// (an archive's refusal names the file before the place).
struct Written {
    std::uint64_t fault;
    std::string fill;
    std::string said;
    bool isRead = false;  // the document is read, with the warning said
    std::string alsoSaid = "";  // said after it, where a part between depends on the reader
};

struct Hostile {
    char const* name;
    // Turns the well-formed document at the path into the hostile one.
    std::function<Written(boost::filesystem::path const& a_file, bool a_isList)> write;
};

inline void PrintTo(Hostile const& a_hostile, std::ostream* a_stream) { *a_stream << a_hostile.name; }

std::vector<Hostile> const& all();
// The inputs whose runs lie inside the elements: a gigabyte of blanks (read),
// a CDATA section, an element's text and a number of a gigabyte each.
std::vector<Hostile> const& insideElements();

// ZQ lists of lots only: a gigabyte of text between two lots, and a CDATA
// section and blanks of a gigabyte as a lot's own text, all read; a byte XML
// cannot hold in the middle of such a text, read with a warning naming its
// line and column.
std::vector<Hostile> const& aroundRecords();

// The text says a_said (Written::said, named) and, where there is one,
// Written::alsoSaid after it on its line.
bool says(std::string const& a_text, std::string const& a_said, std::string const& a_alsoSaid);

// The text said with the path of the file.
std::string naming(std::string a_said, std::string const& a_file);

// The reads of the file (a path or a part of one) fail from a megabyte after
// the fault on: the FileFailures rule.
std::string readLimitRule(std::string const& a_file, Written const& a_written);

}  // namespace testSupport::hostileDocuments
