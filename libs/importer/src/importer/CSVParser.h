#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "base/core/Exception.h"
#include "importer/LineParser.h"

namespace importer {

// Splits the lines of a stream into fields at one separator character, without
// quoting, escaping or trimming; optionally with a header line naming the columns.
class CSVParser {
public:
    class Exception : public base::Exception {
    public:
        explicit Exception(std::string const& a_message);
    };

    CSVParser(std::istream& a_stream, char a_separator);

    explicit operator bool() const;

    // Takes a line and enters its fields in the column map (a repeated name keeps
    // its last index).
    void readHeader();
    // Takes the next line and splits it into the current fields.
    void getLine();
    unsigned getNmbColumns() const;
    std::string get(unsigned a_columnIndex) const;
    // The field of the named column; the empty text when the current line is
    // shorter than the column's index.
    std::string get(std::string const& a_columnName) const;

private:
    LineParser m_lineParser;
    char m_separator;
    std::vector<std::string> m_fields;
    std::map<std::string, unsigned> m_columns;
};

}  // namespace importer
