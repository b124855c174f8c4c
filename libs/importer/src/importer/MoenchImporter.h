#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "importer/Interface.h"

namespace importer {

// Reads test instances for jobs of incompatible families on parallel batch
// machines: files "test_data_<n>.txt" with one job per line and the fields
// family;name;due date;weight;processing time;ready time;... The instance number
// n selects the number of machines and the batch capacity. Every job becomes a
// choice of one operation per machine, every (family, machine) pair a batch
// family. Times are scaled by 1000 to whole seconds. One request per file, total
// weighted tardiness as objective.
class MoenchImporter : public Interface {
public:
    std::string getFileFilter() const override;
    // ".txt" (case counts) and a first line with exactly six ';'.
    bool canRead(boost::filesystem::path const& a_path) const override;
    // Exactly one request. A file name that is not "test_data_<n>.txt" raises
    // std::logic_error before anything is read; a short line or a field that is
    // not a number raises LineParser::Exception naming the line.
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;

    // The value times 1000 plus 0.5, truncated toward zero to whole seconds; a
    // result outside the 32-bit range raises std::out_of_range.
    static std::int32_t round(double a_value);
};

}  // namespace importer
