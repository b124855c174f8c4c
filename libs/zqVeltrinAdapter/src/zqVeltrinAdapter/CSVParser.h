#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

#include "base/core/Exception.h"
#include "base/text/CountedWarning.h"
#include "importer/LineParser.h"

namespace zqVeltrinAdapter {

// Splits the lines of a stream into fields at one separator, without quoting,
// escaping or trimming (a final separator ends the last field), as the
// instance readers' CSV parser does, with the set of the header's names by
// which the kind of a site export is recognised.
class CSVParser {
public:
    class Exception : public base::Exception {
    public:
        explicit Exception(std::string const& a_message);
    };

    CSVParser(std::istream& a_stream, char a_separator);

    explicit operator bool() const;

    // Takes the next line and splits it into the current fields.
    void getLine();
    // Takes the empty lines right after the current line at once, the last
    // of them then the current line (importer::LineParser::takeEmptyLines);
    // returns how many.
    std::uint64_t takeEmptyLines();
    unsigned getNmbColumns() const;
    // Raises "Column <i> cannot be accessed because there are only <n>".
    std::string get(unsigned a_columnIndex) const;
    // Raises "Unknown key <name>" for a name the header did not hold; the empty
    // text when the current line stops before the column.
    std::string get(std::string const& a_columnName) const;
    // Takes a line as header: each field's text maps to its index (a repeated
    // name keeps its last index) and joins the file signature.
    void readHeader();
    std::set<std::string> getFileSignature() const;
    std::vector<std::string> getCurrentLine() const;
    boost::optional<unsigned> getColumnof(std::string const& a_columnName) const;

    // For messages: the number of the current line (the header is line 1),
    // the column fetched last from it with get, and a column's header name.
    unsigned getLineNumber() const { return m_lineNumber; }
    boost::optional<unsigned> getLastColumn() const { return m_lastColumn; }
    std::string getColumnName(unsigned a_columnIndex) const;
    unsigned getNmbHeaderColumns() const { return static_cast<unsigned>(m_header.size()); }
    // The file the stream holds, for messages; empty unless set.
    void setFile(boost::filesystem::path a_file) { m_file = std::move(a_file); }
    boost::filesystem::path const& getFile() const { return m_file; }

    // Notes the field fetched last, with its text, as empty or blank: what is
    // done instead, told as a warning of its column (base::CountedWarning).
    void noteEmpty(std::string const& a_text, char const* a_instead) const;
    // Tells the counts of the empty and blank fields of each column; forgets them.
    void tellEmptyFields();

    // Notes a warning about the current line under the kind of its fault:
    // the first few lines of a kind are told at once, the others counted and
    // told in one warning by tellWarnings or at the parser's end
    // (base::CountedWarning).
    template <typename Text>
    void noteWarning(std::string_view a_kind, Text&& a_text) const {
        warningOf(a_kind).add(m_lineNumber, std::forward<Text>(a_text));
    }
    // The same for a_count lines from a_firstLine on; a_textOfLine(line)
    // gives the text of a line told.
    template <typename TextOfLine>
    void noteWarningRun(std::string_view a_kind, std::uint64_t a_firstLine, std::uint64_t a_count,
                        TextOfLine&& a_textOfLine) const {
        warningOf(a_kind).addRun(a_firstLine, a_count, std::forward<TextOfLine>(a_textOfLine));
    }
    // Tells the counts of the warnings noted, in the order of their first
    // lines; forgets them.
    void tellWarnings();

private:
    importer::LineParser m_lines;
    char m_separator;
    std::vector<std::string> m_fields;
    std::map<std::string, unsigned> m_columns;
    std::set<std::string> m_fileSignature;
    std::vector<std::string> m_header;
    unsigned m_lineNumber = 0;
    mutable boost::optional<unsigned> m_lastColumn;
    boost::filesystem::path m_file;
    // The counted warning of a kind, made on its first place.
    base::CountedWarning& warningOf(std::string_view a_kind) const;

    // By column index.
    mutable std::map<unsigned, std::unique_ptr<base::CountedWarning>> m_emptyFields;
    // A few kinds: looked up by their names.
    mutable std::vector<std::unique_ptr<base::CountedWarning>> m_warnings;
};

}  // namespace zqVeltrinAdapter
