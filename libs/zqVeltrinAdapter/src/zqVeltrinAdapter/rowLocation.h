#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "base/Exception.h"
#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/Request.h"

// Where a failure in the site's data lies, written after the failure's own
// text: ' (file "<path>", line <n>, column "<name>", value "<text>")'.
namespace zqVeltrinAdapter::rowLocation {

// The field fetched last from the parser's current line; without a column
// when none was fetched.
std::string ofCurrentField(boost::filesystem::path const& a_file, CSVParser const& a_parser);

// A row read earlier, with the named columns' values as the file holds them;
// empty when the row's origin is not known (a request not read from files).
std::string ofRow(RowOrigins const& a_origins, std::size_t a_row, std::vector<std::string> const& a_columns);

// Appends the location to the exception's text and logs it as raised there.
void addTo(base::Exception& a_exception, std::string const& a_location);

}  // namespace zqVeltrinAdapter::rowLocation
