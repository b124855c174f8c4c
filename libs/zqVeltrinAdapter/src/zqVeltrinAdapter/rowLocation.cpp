/*
 * Builds the places, such as file, line, column and value, that messages about the site's files
 * carry at their end. Row functions take the line number from RowOrigins, and those that quote
 * fields read the file a second time up to that line, since the origins keep no text. Key
 * functions scan the configuration file again for the setting. Each text begins with a blank and
 * stands in parentheses, or is empty when the place is unknown, so callers can append it
 * unconditionally.
 */
#include "zqVeltrinAdapter/rowLocation.h"

#include <istream>
#include <sstream>

#include "base/core/stringtools.h"
#include "base/text/storableText.h"
#include "zqVeltrinAdapter/InputConfiguration.h"
#include "zqVeltrinAdapter/SiteTextBuffer.h"
#include "zqVeltrinAdapter/textExcerpt.h"

namespace zqVeltrinAdapter::rowLocation {

namespace {

// A line that ends before the column gets the column's name without a value, which keeps the field
// access within the line.
void writeField(std::ostringstream& a_text, CSVParser const& a_parser, unsigned a_column) {
    a_text << ", column \"" << excerpt(a_parser.getColumnName(a_column)) << '"';
    if (a_column < a_parser.getNmbColumns()) {
        a_text << ", value \"" << excerpt(a_parser.get(a_column)) << '"';
    }
}

// Calls a_use with a parser standing on the row's line of its file, read
// again up to that line; not at all when the file no longer holds that line
// whole or can no longer be read.
template <typename Use>
void onRowLine(RowOrigins const& a_origins, std::size_t a_row, Use&& a_use) {
    // The index is not checked here; callers compare it with the number of recorded lines first.
    std::uint32_t const line = a_origins.m_lines[a_row];
    SiteTextBuffer text;
    // Failing to open is passed over quietly, because the caller is usually already composing a
    // message about something else.
    if (!text.open(a_origins.m_file)) {
        return;
    }
    std::istream contents(&text);
    CSVParser parser(contents, ';');
    parser.readHeader();
    // The loop also ends with the text, so a file that has become shorter leaves the number below
    // the wanted line and the check after it rejects the row.
    while (parser && parser.getLineNumber() < line) {
        parser.getLine();
    }
    if (parser.getLineNumber() == line && !text.stopsIn(line)) {
        a_use(parser);
    }
}

}  // namespace

std::string ofCurrentField(boost::filesystem::path const& a_file, CSVParser const& a_parser) {
    std::ostringstream text;
    text << " (file " << a_file << ", line " << a_parser.getLineNumber();
    if (auto const column = a_parser.getLastColumn()) {
        writeField(text, a_parser, *column);
    }
    text << ')';
    return text.str();
}

std::string ofRow(RowOrigins const& a_origins, std::size_t a_row, std::vector<std::string> const& a_columns) {
    // A row without a recorded line gives no place at all rather than a wrong one.
    if (a_row >= a_origins.m_lines.size()) {
        return std::string();
    }
    std::ostringstream text;
    text << " (file " << a_origins.m_file << ", line " << a_origins.m_lines[a_row];
    // When the line cannot be read again the callback does not run, and the text still closes with
    // file and line alone.
    onRowLine(a_origins, a_row, [&](CSVParser const& a_parser) {
        for (std::string const& name : a_columns) {
            // Names the header lacks are left out, so optional columns may be asked for.
            if (auto const column = a_parser.getColumnof(name)) {
                writeField(text, a_parser, *column);
            }
        }
    });
    text << ')';
    return text.str();
}

boost::optional<std::string> fieldOfRow(RowOrigins const& a_origins, std::size_t a_row, std::string const& a_column) {
    boost::optional<std::string> field;
    if (a_row < a_origins.m_lines.size()) {
        onRowLine(a_origins, a_row, [&](CSVParser const& a_parser) {
            // An empty field gives an empty string; none means that the row, its line, the column
            // or the field could not be found.
            if (auto const column = a_parser.getColumnof(a_column); column && *column < a_parser.getNmbColumns()) {
                field = a_parser.get(*column);
            }
        });
    }
    return field;
}

std::string ofLine(RowOrigins const& a_origins, std::size_t a_row) {
    if (a_row >= a_origins.m_lines.size()) {
        return std::string();
    }
    std::ostringstream text;
    text << " (file " << a_origins.m_file << ", line " << a_origins.m_lines[a_row] << ')';
    return text.str();
}

std::string ofRepeatedRow(RowOrigins const& a_origins, std::size_t a_row, std::size_t a_earlierRow) {
    if (a_row >= a_origins.m_lines.size() || a_earlierRow >= a_origins.m_lines.size()) {
        return std::string();
    }
    std::ostringstream text;
    text << " (file " << a_origins.m_file << ", line " << a_origins.m_lines[a_row] << " repeats line "
         << a_origins.m_lines[a_earlierRow] << ')';
    return text.str();
}

std::string ofFile(boost::filesystem::path const& a_file) {
    std::ostringstream text;
    text << " (file " << a_file << ')';
    return text.str();
}

std::string ofLotRow(Request const& a_request, InputLot const& a_lot, std::vector<std::string> const& a_columns) {
    // The row number is the distance from the start of m_lots, so a_lot must be an element of that
    // vector and not a copy, and m_lines must still run parallel to it.
    return ofRow(a_request.m_origins.m_lots, static_cast<std::size_t>(&a_lot - a_request.m_lots.data()), a_columns);
}

std::string ofKey(boost::filesystem::path const& a_file, std::string const& a_key) {
    if (a_file.empty()) {
        return std::string();
    }
    // Zero stands for a key that no line gives.
    unsigned keyLine = 0;
    std::string value;
    readConfigurationLines(a_file, [&](unsigned a_line, std::string const& a_text) {
        if (auto const setting = splitSetting(a_text); setting && setting->first == a_key) {
            keyLine = a_line;
            value = setting->second;
        }
    }, [](unsigned, std::uint64_t) {});
    return keyLine == 0 ? std::string() : ofSetting(a_file, keyLine, a_key, value);
}

std::string ofGivenOrMissingKey(boost::filesystem::path const& a_file, std::string const& a_key) {
    std::string text = ofKey(a_file, a_key);
    // ofKey is empty both without a file and without the key; only the second case is worded as a
    // missing key.
    return text.empty() && !a_file.empty() ? ofMissingKey(a_file, a_key) : text;
}

std::string ofMissingKey(boost::filesystem::path const& a_file, std::string const& a_key) {
    std::ostringstream text;
    text << " (file " << a_file << ": no line gives the key \"" << base::toStorableText(a_key) << "\")";
    return text.str();
}

std::string ofSetting(boost::filesystem::path const& a_file, unsigned a_line, std::string const& a_key,
                      std::string const& a_value, unsigned a_earlierLine) {
    std::ostringstream text;
    text << " (file " << a_file << ", line " << a_line;
    // Zero means there is no earlier line to name.
    if (a_earlierLine != 0) {
        text << " repeats line " << a_earlierLine;
    }
    text << ", key \"" << excerpt(a_key) << "\", value \"" << excerpt(a_value) << "\")";
    return text.str();
}

void addTo(base::Exception& a_exception, std::string const& a_location) {
    // The place is appended before logging, so that the logged text includes it. An exception
    // whose logging is deferred is not logged here.
    a_exception.appendToText(a_location);
    if (!base::DeferredExceptionLog::defers(a_exception)) {
        base::logException(a_exception);
    }
}

}  // namespace zqVeltrinAdapter::rowLocation
