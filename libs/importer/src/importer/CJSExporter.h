#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <boost/optional/optional.hpp>

#include "base/core/Exception.h"
#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "importer/CJSImporter.h"
#include "scheduler/model/Job.h"
#include "scheduler/model/Operation.h"
#include "scheduler/model/Scenario.h"
#include "scheduler/model/SetupFamily.h"

namespace importer {

// Writes a scenario as a CJS instance. The constructor reduces the scenario to
// what the format can say: per job its release date, due date (0 without one),
// a positive whole weight and one operation family per route step (the direct
// successors of a start separator, with the first resource demand and duration
// of each); machine capacities from the batch families; setup durations between
// the families; time lags between step starts or from the point in time 0. Equal
// step alternatives of all jobs share one family. Everything else is dropped.
class CJSExporter {
public:
    struct Job {
        base::PointInTime m_releaseDate;
        base::PointInTime m_dueDate;
        std::uint64_t m_weight = 1;
        // The family of each step, in route order.
        std::vector<unsigned> m_families;
    };

    // One qualified machine of a family. Ordered and compared by machine and
    // duration only.
    struct Qualification {
        std::uint32_t m_machineIndex = 0;
        base::Duration m_processingDuration;
        boost::optional<std::uint32_t> m_setupFamilyIndex;

        bool operator<(Qualification const& a_other) const;
        bool operator==(Qualification const& a_other) const;
    };

    class Exception : public base::Exception {
    public:
        explicit Exception(std::string const& a_message);
    };

    // Validates the scenario first; a time lag that the format cannot express,
    // or a job whose operations form no route step, raises Exception (the
    // latter names the job by its position counted from 1 and its identifier).
    explicit CJSExporter(scheduler::Scenario const& a_scenario);
    ~CJSExporter();

    // Always true: every check happens in the constructor.
    bool isValid() const;

    // The CJS text; the stream's state is left to the caller.
    void save(std::ostream& a_stream) const;
    // Writes the CJS text to a new file beside the named one and renames it
    // over that one when complete; raises Exception with the system's reason
    // when the file cannot be created or written, leaving an existing file
    // as it was.
    void save(std::wstring const& a_fileName) const;

    // The family order: shorter lists first, then by the first operations that
    // differ (demands, then duration, then batch family).
    static bool cmpOps(std::vector<scheduler::Operation> const& a_lhs, std::vector<scheduler::Operation> const& a_rhs);
    // Sorts the operations and removes equal ones (equal demands, duration and
    // batch family).
    static void makeUnique(std::vector<scheduler::Operation>& a_operations);
    // No duration, no resource demand and no batch family.
    static bool isSeparator(scheduler::Operation const& a_operation);
    // A separator that opens a route step: it has two or more successors, or one
    // that is not a separator.
    static bool isStartSeparator(scheduler::Job const& a_job, scheduler::Operation const& a_operation);

    // The largest setup duration that the scenario's setup families give for an
    // operation of family a_to following one of family a_from; 0 when none.
    base::Duration getSetupDuration(std::vector<scheduler::SetupFamily> const& a_setupFamilies, unsigned a_from,
                                    unsigned a_to) const;

private:
    // The job record of the scenario's job, its steps' candidate families
    // (appended to a_potentialFamilies) and its time constraints; raises the
    // machines' capacities to its batch families'.
    void addJob(scheduler::Scenario const& a_scenario, std::size_t a_jobIndex,
                std::vector<std::vector<scheduler::Operation>>& a_potentialFamilies);
    // The job's maximum time lags, between the steps its start separators open.
    void addTimeConstraints(scheduler::Job const& a_job, std::size_t a_jobIndex,
                            std::vector<unsigned> const& a_startSeparators);
    void addFamily(std::vector<scheduler::Operation> const& a_candidate);
    // Merges equal candidates into families and renumbers the jobs' steps.
    void mergeFamilies(std::vector<std::vector<scheduler::Operation>> const& a_potentialFamilies);
    void addSetupMatrix(std::vector<scheduler::SetupFamily> const& a_setupFamilies);

    std::vector<Job> m_jobs;
    std::vector<unsigned> m_machineCapacities;
    std::vector<std::vector<Qualification>> m_familyQualifications;
    // Row: following family, column: preceding family.
    std::vector<std::vector<base::Duration>> m_setupMatrix;
    std::vector<CJSImporter::TimeConstraint> m_timeConstraints;
};

// "<machine> <duration>"
std::ostream& operator<<(std::ostream& a_stream, CJSExporter::Qualification const& a_qualification);

}  // namespace importer
