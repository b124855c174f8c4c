#pragma once

#include <istream>
#include <string>
#include <vector>

#include "base/time/Duration.h"
#include "importer/Interface.h"
#include "importer/LineParser.h"

namespace importer {

// Reads wafer-fab test instances written as AMPL-style data files ("*.dat" whose
// first line begins with "set N := "): 24 statements on consecutive lines, one
// per line, then the setup table. Each tool group becomes as many resources as
// it has machines; each step of a job becomes one single-operation chain per
// machine of its tool group; batching operations get a batch family per machine
// and recipe. Setups are not sequence dependent here: every non-batching
// operation is lengthened by the largest setup time of its row of the table.
// One request per file, total weighted tardiness as objective.
//
// A statement line: "set" or "param", the name, ':' and '=' (blanks allowed
// between them), then whole numbers up to the first token that is not one.
// Indexed lists are pairs of a 1-based index and a value.
class MasonImporter : public Interface {
public:
    std::string getFileFilter() const override;
    // ".dat" (case counts) and a first line that begins with "set N := ".
    bool canRead(boost::filesystem::path const& a_path) const override;
    // Exactly one request. Malformed statements, numbers outside their lists,
    // a "V" that does not increase and a file that ends early raise
    // LineParser::Exception naming the line.
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;

    // Checks keyword, name, ':' and '=' of the statement on the line, leaving the
    // line stream after the '='.
    static void expect(LineParser const& a_parser, std::istream& a_line, std::string const& a_name);
    // Takes the next line and checks its statement; the values are ignored.
    static void expectAndSkip(LineParser& a_parser, std::string const& a_name);
    // Takes the next line, checks its statement and returns its whole numbers.
    static std::vector<int> expectAndGet(LineParser& a_parser, std::string const& a_name);
    // Pairs of 1-based index and value as a dense list as long as the largest
    // index (an unpaired last number counts as an index and stores nothing);
    // positions no pair names hold 0. An index below 1 raises std::out_of_range.
    static std::vector<int> removeExplicitIndices(std::vector<int> const& a_indexedValues);
    // 1-based numbers to 0-based positions; the smallest int stays as it is.
    static std::vector<int> reduceAllByOne(std::vector<int>&& a_numbers);
    // Reads the setup table's head and its rows and returns each row's largest
    // duration (0 for a row without values), in row order. Only the maxima are
    // used, so the table itself is not kept. What the rows' reading passes over,
    // and text after the table, is warned about naming the file.
    static std::vector<base::Duration> getSetupRowMaxima(LineParser& a_parser,
                                                         std::string const& a_fileName = std::string());
};

}  // namespace importer
