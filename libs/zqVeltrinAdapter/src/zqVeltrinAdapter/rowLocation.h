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

// The row of a lot of the request, as ofRow gives it.
std::string ofLotRow(Request const& a_request, InputLot const& a_lot, std::vector<std::string> const& a_columns);

// A key of the site configuration file with its value, from the last line
// that sets it; empty when the file does not set it.
std::string ofKey(boost::filesystem::path const& a_file, std::string const& a_key);

// Appends the location to the exception's text and logs it as raised there.
void addTo(base::Exception& a_exception, std::string const& a_location);

// The result of a_compute; a base::Exception it raises leaves with the text of
// a_locate appended (built only then: it may read the files again).
template <typename Compute, typename Locate>
decltype(auto) located(Compute&& a_compute, Locate&& a_locate) {
    try {
        return a_compute();
    } catch (base::Exception& exception) {
        addTo(exception, a_locate());
        throw;
    }
}

}  // namespace zqVeltrinAdapter::rowLocation
