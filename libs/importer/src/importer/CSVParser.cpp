/*
 * Cuts each line drawn from the line parser into fields, which replace those of the line before,
 * and looks them up by position or by column name. Lookup by name needs an earlier readHeader,
 * whose column map stays in place while getLine moves on.
 */
#include "importer/CSVParser.h"

#include "base/core/raise.h"
#include "base/core/stringtools.h"

namespace importer {

CSVParser::Exception::Exception(std::string const& a_message) : base::Exception(a_message) {}

CSVParser::CSVParser(std::istream& a_stream, char a_separator) : m_lineParser(a_stream), m_separator(a_separator) {}

CSVParser::operator bool() const { return static_cast<bool>(m_lineParser); }

void CSVParser::readHeader() {
    getLine();
    // The header's own fields stay current until the next getLine.
    for (unsigned index = 0; index < m_fields.size(); ++index) {
        m_columns[m_fields[index]] = index;
    }
}

void CSVParser::getLine() {
    m_fields.clear();
    std::string const line = m_lineParser.getLine();
    std::string::size_type begin = 0;
    // An empty line gives no fields, and a separator at the very end adds no empty one: with ';',
    // "a;;b" gives three fields but "a;b;" only two.
    while (begin < line.size()) {
        std::string::size_type const end = line.find(m_separator, begin);
        if (end == std::string::npos) {
            m_fields.push_back(line.substr(begin));
            break;
        }
        m_fields.push_back(line.substr(begin, end - begin));
        begin = end + 1;
    }
}

unsigned CSVParser::getNmbColumns() const { return static_cast<unsigned>(m_fields.size()); }

std::string CSVParser::get(unsigned a_columnIndex) const {
    if (a_columnIndex >= m_fields.size()) {
        base::raise<Exception>(base::stringtools::concat("Column ", a_columnIndex,
                                                         " cannot be accessed because there are only ",
                                                         m_fields.size()));
    }
    return m_fields[a_columnIndex];
}

std::string CSVParser::get(std::string const& a_columnName) const {
    auto const column = m_columns.find(a_columnName);
    if (column == m_columns.end()) {
        base::raise<Exception>("Unknown key " + a_columnName);
    }
    // With columns a, b, c and the line "1;2;", c has index 2 but only two fields exist; get(2)
    // would raise here.
    if (column->second >= m_fields.size()) {
        return std::string();
    }
    return m_fields[column->second];
}

}  // namespace importer
