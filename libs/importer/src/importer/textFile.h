#pragma once

#include <cstddef>
#include <string>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

namespace importer {

// The longest first line that readers look at to identify a file; a longer
// line is cut there.
constexpr std::size_t MAX_FIRST_LINE_LENGTH = 64 * 1024;

// The file's first line without its line end (LF, CR LF or CR), at most
// MAX_FIRST_LINE_LENGTH characters of it; none when the path is no regular
// file. A file that cannot be opened or read is no file of any kind: it
// raises base::Exception naming it and the system's reason.
boost::optional<std::string> readFirstLine(boost::filesystem::path const& a_path);

}  // namespace importer
