#pragma once

#include <memory>
#include <string>

#include "importer/Interface.h"
#include "importer/LineParser.h"
#include "base/text/CountedWarning.h"
#include "scheduler/model/Request.h"

namespace importer {

// Reads job-shop instances in the layout of Taillard's files ("*.txt" whose first
// line is the header line): per instance a header, the counts, a block of
// processing times and a block of machine numbers, one per processing time.
// Keeps its parse state in the object, so calls of getRequests must not overlap.
class TaillardImporter : public Interface {
public:
    // "Nb of jobs, Nb of Machines, Time seed, Machine seed, Upper bound, Lower bound"
    static std::string headerLine();

    std::string getFileFilter() const override;
    bool canRead(boost::filesystem::path const& a_path) const override;
    // One request per instance, in file order.
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;

private:
    void readTimes(base::CountedWarning& a_otherCounts);
    void readMachines(unsigned a_jobIndex);

    std::unique_ptr<LineParser> m_parser;
    scheduler::Request m_request;
};

}  // namespace importer
