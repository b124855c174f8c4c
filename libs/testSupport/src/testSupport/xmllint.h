#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

// xmllint (Debian package libxml2-utils, installed by scripts/install-deps.sh)
// as the conforming XML reader that the tests hold the system's documents and
// readers to.
namespace testSupport::xmllint {

// True when xmllint can be run; a test that needs it skips otherwise.
bool isAvailable();

// Whether xmllint reads the file as well-formed XML; otherwise a_message
// holds the first line of its report.
bool isWellFormed(boost::filesystem::path const& a_file, std::string& a_message);

// The string value of the XPath expression as xmllint reads it from the file
// (attribute values and texts as a conforming reader returns them).
std::string stringOf(boost::filesystem::path const& a_file, std::string const& a_expression);

}  // namespace testSupport::xmllint
