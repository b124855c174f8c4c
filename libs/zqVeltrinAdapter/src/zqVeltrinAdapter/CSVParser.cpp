/*
 * Splits a stream line by line into the current fields, which the getters then read. readHeader
 * goes first, since access by name needs the column map it fills; a later getLine replaces the
 * fields but leaves header and map alone. The getters are const yet record the column fetched in a
 * mutable member, from which noteEmpty takes the column it reports. Warnings gather by column or
 * by kind until the tell methods report and forget them.
 */
#include "zqVeltrinAdapter/CSVParser.h"

#include <algorithm>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/textExcerpt.h"

namespace zqVeltrinAdapter {

CSVParser::Exception::Exception(std::string const& a_message) : base::Exception(a_message) {}

CSVParser::CSVParser(std::istream& a_stream, char a_separator) : m_lines(a_stream), m_separator(a_separator) {}

CSVParser::operator bool() const { return static_cast<bool>(m_lines); }

void CSVParser::getLine() {
    m_fields.clear();
    std::string const line = m_lines.getLine();
    // With ';' as separator, "a;;b" gives "a", "" and "b", but "a;" gives only "a": begin is then
    // 2, the line's size, and the loop ends. An empty line gives no fields.
    for (std::string::size_type begin = 0; begin < line.size();) {
        // Without a further separator find returns npos, the largest value, so min ends the last
        // field at the line's end.
        std::string::size_type const end = std::min(line.find(m_separator, begin), line.size());
        m_fields.emplace_back(line, begin, end - begin);
        begin = end + 1;
    }
    ++m_lineNumber;
    m_lastColumn.reset();
}

std::uint64_t CSVParser::takeEmptyLines() {
    std::uint64_t const nmbLines = m_lines.takeEmptyLines();
    // When no empty line follows, the current line stays current, so its fields and last column
    // must be kept.
    if (nmbLines > 0) {
        m_fields.clear();
        m_lineNumber += static_cast<unsigned>(nmbLines);
        m_lastColumn.reset();
    }
    return nmbLines;
}

unsigned CSVParser::getNmbColumns() const { return static_cast<unsigned>(m_fields.size()); }

std::string CSVParser::get(unsigned a_columnIndex) const {
    // Set before the range check, so the column asked for is known even after a raise.
    m_lastColumn = a_columnIndex;
    unsigned const nmbColumns = getNmbColumns();
    if (a_columnIndex >= nmbColumns) {
        base::raise<Exception>(base::stringtools::concat(
            "Column ", a_columnIndex, " cannot be accessed because there are only ", nmbColumns));
    }
    return m_fields[a_columnIndex];
}

std::string CSVParser::get(std::string const& a_columnName) const {
    auto const column = m_columns.find(a_columnName);
    if (column == m_columns.end()) {
        base::raise<Exception>("Unknown key " + a_columnName);
    }
    // Set for a short line too, so that noteEmpty can name the column whose text is absent; an
    // unknown name leaves the former column in place.
    m_lastColumn = column->second;
    if (column->second >= getNmbColumns()) {
        return std::string();
    }
    return m_fields[column->second];
}

void CSVParser::readHeader() {
    getLine();
    unsigned const nmbColumns = getNmbColumns();
    for (unsigned index = 0; index < nmbColumns; ++index) {
        std::string name = m_fields[index];
        if (m_header.size() <= index) {
            m_header.resize(index + 1);
        }
        m_header[index] = name;
        m_columns[name] = index;
        // The name is moved from here, so this must follow the two copies above.
        m_fileSignature.insert(std::move(name));
    }
}

std::set<std::string> CSVParser::getFileSignature() const { return m_fileSignature; }

std::vector<std::string> CSVParser::getCurrentLine() const { return m_fields; }

std::string CSVParser::getColumnName(unsigned a_columnIndex) const {
    return a_columnIndex < m_header.size() ? m_header[a_columnIndex] : std::string();
}

void CSVParser::noteEmpty(std::string const& a_text, char const* a_instead) const {
    unsigned const column = m_lastColumn.value_or(0);
    // Refers to the map's own slot, null on first use, so the assignment below keeps the warning
    // for later lines.
    std::unique_ptr<base::CountedWarning>& warning = m_emptyFields[column];
    if (!warning) {
        warning = std::make_unique<base::CountedWarning>(getLogger(), m_file.string(),
                                                         "empty or blank fields of column \"" +
                                                             excerpt(getColumnName(column)) + '"');
    }
    warning->add(m_lineNumber, [&] {
        return base::stringtools::concat(a_text.empty() ? "Empty field, " : "Blank field, ", a_instead, " (file ",
                                         m_file, ", line ", m_lineNumber, ", column \"",
                                         excerpt(getColumnName(column)), "\", value \"", excerpt(a_text), "\")");
    });
}

void CSVParser::tellEmptyFields() {
    for (auto const& entry : m_emptyFields) {
        entry.second->tell();
    }
    m_emptyFields.clear();
}

base::CountedWarning& CSVParser::warningOf(std::string_view a_kind) const {
    for (std::unique_ptr<base::CountedWarning> const& warning : m_warnings) {
        if (warning->getKind() == a_kind) {
            return *warning;
        }
    }
    m_warnings.push_back(std::make_unique<base::CountedWarning>(getLogger(), m_file.string(), std::string(a_kind)));
    // The vector holds pointers, so this reference survives its growth, but not tellWarnings,
    // which destroys the warnings.
    return *m_warnings.back();
}

void CSVParser::tellWarnings() {
    // Made at their first places: in the order of their first lines.
    for (std::unique_ptr<base::CountedWarning> const& warning : m_warnings) {
        warning->tell();
    }
    m_warnings.clear();
}

// Unlike get by name, answers an unknown name with none and leaves the last column untouched.
boost::optional<unsigned> CSVParser::getColumnof(std::string const& a_columnName) const {
    auto const column = m_columns.find(a_columnName);
    if (column == m_columns.end()) {
        return boost::none;
    }
    return column->second;
}

}  // namespace zqVeltrinAdapter
