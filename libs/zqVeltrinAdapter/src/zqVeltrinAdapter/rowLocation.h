#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

#include "base/core/DeferredExceptionLog.h"
#include "base/core/Exception.h"
#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/Request.h"

// Where a failure in the site's data lies, written after the failure's own
// text: ' (file "<path>", line <n>, column "<name>", value "<text>")'. Values
// are written as they can be stored (see base::toStorableText).
namespace zqVeltrinAdapter::rowLocation {

// The field fetched last from the parser's current line; without a column
// when none was fetched.
std::string ofCurrentField(boost::filesystem::path const& a_file, CSVParser const& a_parser);

// A row read earlier, with the named columns' values as the file holds them;
// empty when the row's origin is not known (a request not read from files).
std::string ofRow(RowOrigins const& a_origins, std::size_t a_row, std::vector<std::string> const& a_columns);

// The field of the named column of a row read earlier, as the file holds it;
// none when the row's origin is not known or the line has no such field.
boost::optional<std::string> fieldOfRow(RowOrigins const& a_origins, std::size_t a_row, std::string const& a_column);

// For warnings, without reading the file again: ' (file "<path>", line <n>)'
// for a row read earlier; empty when its origin is not known.
std::string ofLine(RowOrigins const& a_origins, std::size_t a_row);
// ' (file "<path>", line <n> repeats line <m>)' for a row whose key repeats
// that of an earlier row of the same list; empty when the origins are not known.
std::string ofRepeatedRow(RowOrigins const& a_origins, std::size_t a_row, std::size_t a_earlierRow);
// ' (file "<path>")'
std::string ofFile(boost::filesystem::path const& a_file);

// The row of a lot of the request, as ofRow gives it.
std::string ofLotRow(Request const& a_request, InputLot const& a_lot, std::vector<std::string> const& a_columns);

// A key of the site configuration file with its value, from the last line
// that sets it; empty when no line does, and without a file (a request not
// read from files).
std::string ofKey(boost::filesystem::path const& a_file, std::string const& a_key);
// ofKey, or ofMissingKey when no line of the file gives the key.
std::string ofGivenOrMissingKey(boost::filesystem::path const& a_file, std::string const& a_key);
// ' (file "<path>": no line gives the key "<key>")'
std::string ofMissingKey(boost::filesystem::path const& a_file, std::string const& a_key);
// ' (file "<path>", line <n>, key "<key>", value "<text>")' for a line of the
// site configuration file, with " repeats line <m>" after the line when
// a_earlierLine is given.
std::string ofSetting(boost::filesystem::path const& a_file, unsigned a_line, std::string const& a_key,
                      std::string const& a_value, unsigned a_earlierLine = 0);

// Appends the location to the exception's text and logs it as raised there,
// unless an enclosing caller defers its log to add a location of its own.
void addTo(base::Exception& a_exception, std::string const& a_location);

// The result of a_compute; a base::Exception it raises leaves with the text of
// a_locate appended (built only then: it may read the files again), logged
// once, with that text.
template <typename Compute, typename Locate>
decltype(auto) located(Compute&& a_compute, Locate&& a_locate) {
    try {
        base::DeferredExceptionLog const deferred;
        return a_compute();
    } catch (base::Exception& exception) {
        addTo(exception, a_locate());
        throw;
    }
}

}  // namespace zqVeltrinAdapter::rowLocation
