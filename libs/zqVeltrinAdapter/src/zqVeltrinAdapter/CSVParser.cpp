#include "zqVeltrinAdapter/CSVParser.h"

#include "base/raise.h"
#include "base/stringtools.h"

namespace zqVeltrinAdapter {

CSVParser::Exception::Exception(std::string const& a_message) : base::Exception(a_message) {}

CSVParser::CSVParser(std::istream& a_stream, char a_separator) : m_splitter(a_stream, a_separator) {}

CSVParser::operator bool() const { return static_cast<bool>(m_splitter); }

void CSVParser::getLine() {
    m_splitter.getLine();
    ++m_lineNumber;
    m_lastColumn.reset();
}

unsigned CSVParser::getNmbColumns() const { return m_splitter.getNmbColumns(); }

std::string CSVParser::get(unsigned a_columnIndex) const {
    m_lastColumn = a_columnIndex;
    unsigned const nmbColumns = getNmbColumns();
    if (a_columnIndex >= nmbColumns) {
        base::raise<Exception>(base::stringtools::concat(
            "Column ", a_columnIndex, " cannot be accessed because there are only ", nmbColumns));
    }
    return m_splitter.get(a_columnIndex);
}

std::string CSVParser::get(std::string const& a_columnName) const {
    auto const column = m_columns.find(a_columnName);
    if (column == m_columns.end()) {
        base::raise<Exception>("Unknown key " + a_columnName);
    }
    m_lastColumn = column->second;
    if (column->second >= getNmbColumns()) {
        return std::string();
    }
    return m_splitter.get(column->second);
}

void CSVParser::readHeader() {
    getLine();
    unsigned const nmbColumns = getNmbColumns();
    for (unsigned index = 0; index < nmbColumns; ++index) {
        std::string name = m_splitter.get(index);
        if (m_header.size() <= index) {
            m_header.resize(index + 1);
        }
        m_header[index] = name;
        m_columns[name] = index;
        m_fileSignature.insert(std::move(name));
    }
}

std::set<std::string> CSVParser::getFileSignature() const { return m_fileSignature; }

std::vector<std::string> CSVParser::getCurrentLine() const {
    std::vector<std::string> fields;
    unsigned const nmbColumns = getNmbColumns();
    fields.reserve(nmbColumns);
    for (unsigned index = 0; index < nmbColumns; ++index) {
        fields.push_back(m_splitter.get(index));
    }
    return fields;
}

std::string CSVParser::getColumnName(unsigned a_columnIndex) const {
    return a_columnIndex < m_header.size() ? m_header[a_columnIndex] : std::string();
}

void CSVParser::noteEmpty(std::string const& a_text, char const* a_instead) const {
    EmptyFields& fields = m_emptyFields[m_lastColumn.value_or(0)];
    if (fields.m_nmbLines++ == 0) {
        fields.m_instead = a_instead;
        fields.m_firstLine = m_lineNumber;
        fields.m_firstText = a_text;
    }
}

std::map<unsigned, CSVParser::EmptyFields> CSVParser::takeEmptyFields() {
    std::map<unsigned, EmptyFields> fields;
    fields.swap(m_emptyFields);
    return fields;
}

boost::optional<unsigned> CSVParser::getColumnof(std::string const& a_columnName) const {
    auto const column = m_columns.find(a_columnName);
    if (column == m_columns.end()) {
        return boost::none;
    }
    return column->second;
}

}  // namespace zqVeltrinAdapter
