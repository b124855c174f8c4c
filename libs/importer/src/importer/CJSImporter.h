#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/core/Exception.h"
#include "base/time/Duration.h"
#include "importer/Interface.h"
#include "importer/TokenScanner.h"
#include "scheduler/model/Request.h"

namespace importer {

// Reads CJS instances ("*.cjs.input"): job shops with batching machines, release
// and due dates, weights, sequence-dependent setups between operation families
// and maximum time lags between the steps of a job. One request per file.
//
// The file is a sequence of white-space-separated tokens: header (jobs, machines,
// families, time lags, setup flag, objective), per job (release date, due date,
// weight, number of steps, family per step), per machine its batch capacity, per
// family its qualified machines with durations, the setup matrix (row: following
// family, column: preceding family) when the flag is 1, and the time lags.
class CJSImporter : public Interface {
public:
    // One qualified machine of an operation family.
    struct Qualification {
        std::uint32_t m_machineIndex = 0;
        // The batch family created for this family and machine.
        std::uint32_t m_batchFamilyIndex = 0;
        base::Duration m_processingDuration;
    };

    // One time-lag record of the file.
    struct TimeConstraint {
        std::uint32_t m_jobIndex = 0;
        // -1: the lag runs from the point in time 0.
        std::int32_t m_initialStepIndex = 0;
        std::uint32_t m_endStepIndex = 0;
        base::Duration m_maximumDuration;
        base::Duration m_ultimateDuration;
        std::uint32_t m_violationCost = 0;
    };

    class Exception : public base::Exception {
    public:
        explicit Exception(std::string const& a_message);
    };

    CJSImporter();
    ~CJSImporter() override;

    std::string getFileFilter() const override;
    // True for names ending in ".cjs.input" (case counts); the file is not opened.
    bool canRead(boost::filesystem::path const& a_path) const override;
    // Exactly one request. Unreadable input raises LineParser::Exception naming
    // the line; a bad setup flag or time lag raises Exception.
    std::vector<scheduler::Request> getRequests(std::istream& a_stream, std::string const& a_fileName) override;

private:
    void readHeader();
    void readJobs();
    void readMachines();
    void readOperationFamilies();
    void readSetupMatrix();
    void readTimeLags();
    void createOperations();
    void removeDueDatesIfAllZero();
    void addTimeConstraints();

    scheduler::Scenario& scenario() { return m_requests.front().m_scenario; }

    std::unique_ptr<TokenScanner> m_tokens;
    std::string m_objective;
    unsigned m_objectiveLine = 0;
    bool m_withSetupTimes = false;
    std::vector<scheduler::Request> m_requests;
    // The counts of the header; the lists grow as their records are read.
    std::string m_fileName;
    std::uint32_t m_nmbJobs = 0;
    std::uint32_t m_nmbMachines = 0;
    std::uint32_t m_nmbFamilies = 0;
    std::uint32_t m_nmbTimeLags = 0;
    std::vector<std::vector<unsigned>> m_jobFamilies;
    std::vector<unsigned> m_machineCapacities;
    std::vector<std::vector<Qualification>> m_familyQualifications;
    std::vector<TimeConstraint> m_timeConstraints;
    std::vector<std::vector<unsigned>> m_stepStartSeparators;
};

// The six fields in record order; the durations as plain counts of seconds.
std::istream& operator>>(std::istream& a_stream, CJSImporter::TimeConstraint& a_constraint);
// The six fields separated by single blanks, without a line break; an infinite
// duration as "INF".
std::ostream& operator<<(std::ostream& a_stream, CJSImporter::TimeConstraint const& a_constraint);

}  // namespace importer
