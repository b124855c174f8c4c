#pragma once

#include <string>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

namespace importer {

// Instance files are read as text in which a carriage return before a line feed
// belongs to the line end, also when they were written on Windows.

// Replaces every CR LF pair by LF.
void foldLineEnds(std::string& a_text);

// The whole file with folded line ends; none when it cannot be opened or read.
boost::optional<std::string> readTextFile(boost::filesystem::path const& a_path);

// The file's first line without its line end (a CR before the first LF is part
// of the line end); none when the file cannot be opened.
boost::optional<std::string> readFirstLine(boost::filesystem::path const& a_path);

}  // namespace importer
