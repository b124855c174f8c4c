#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "base/time/Duration.h"
#include "importer/Interface.h"
#include "importer/TokenScanner.h"
#include "scheduler/model/Request.h"

namespace importer {

// Reads SEQ instances ("*.seq.input"): job shops whose operations may need a mask
// besides a machine, a movable auxiliary resource that needs the mask change
// duration to move between machines. One request per file.
//
// The file is a sequence of white-space-separated tokens: header (jobs, machines,
// qualifications, masks, setup families, mask change duration, an unused point in
// time, objective), per job (unused number, release date, due date or -1, items,
// real weight), per machine its availability date, the qualifications (job, step
// number, machine, duration, mask or -1, setup family or -1) in any order, per
// mask the machine it stands at, and the setup matrix by preceding family.
//
// Resources: machines 0..M-1 ("Machine i"), then masks M..M+K-1 ("Mask k").
// Setup families: the file's families 0..F-1 ("Family f"), then per machine i
// the family F+i ("Machine i") that a mask takes on when used there.
class SeqImporter : public Interface {
public:
    // One qualification record: a step of a job may run on the machine.
    struct Qualification {
        std::uint32_t m_jobIndex = 0;
        std::uint32_t m_stepNumber = 0;
        std::int32_t m_machineIndex = 0;
        std::int32_t m_processingDuration = 0;
        // -1: no mask.
        std::int32_t m_maskIndex = -1;
        // -1: no setup family.
        std::int32_t m_setupFamilyIndex = -1;
    };

    SeqImporter();
    ~SeqImporter() override;

    std::string getFileFilter() const override;
    // True for names ending in ".seq.input" (case counts); the file is not opened.
    bool canRead(boost::filesystem::path const& a_path) const override;
    // Exactly one request. Input that cannot be read or that names a job, machine,
    // mask or setup family outside the header's counts raises
    // LineParser::Exception naming the line.
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;

private:
    void readHeader();
    void readJobs();
    void readMachines();
    void readQualifications();
    void readMasks();
    void readSetupMatrix();

    scheduler::Scenario& scenario() { return m_requests.front().m_scenario; }

    std::unique_ptr<TokenScanner> m_tokens;
    std::vector<scheduler::Request> m_requests;
    // The counts of the header; the lists grow as their records are read.
    std::string m_fileName;
    std::uint32_t m_nmbJobs = 0;
    std::uint32_t m_nmbMachines = 0;
    std::uint32_t m_nmbMasks = 0;
    std::uint32_t m_nmbQualifications = 0;
    std::uint32_t m_nmbSetupFamilies = 0;
    base::Duration m_maskChangeDuration;
    std::vector<std::int32_t> m_dueDates;
};

// The six fields in record order.
std::istream& operator>>(std::istream& a_stream, SeqImporter::Qualification& a_qualification);

}  // namespace importer
