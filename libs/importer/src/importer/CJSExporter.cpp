#include "importer/CJSExporter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>

#include "base/core/AssertionChecker.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/files/TemporaryFile.h"
#include "base/text/filename.h"
#include "base/time/format.h"

namespace importer {

namespace {
// Operations of one step compare by demands, then duration, then batch family.
bool isEqualOperation(scheduler::Operation const& a_lhs, scheduler::Operation const& a_rhs);
bool isLessOperation(scheduler::Operation const& a_lhs, scheduler::Operation const& a_rhs);
std::uint32_t truncateViolationCost(double a_cost);
std::string reasonOf(base::Exception const& a_exception, std::string const& a_fileName);

// A job's identifier as refusals name it after its position: " ('<identifier>')",
// or nothing for a job without one.
std::string quotedIdentifier(scheduler::Job const& a_job) {
    return a_job.m_identifier.empty() ? std::string() : " ('" + a_job.m_identifier + "')";
}
}  // namespace

CJSExporter::Exception::Exception(std::string const& a_message) : base::Exception(a_message) {}

CJSExporter::~CJSExporter() = default;

bool CJSExporter::isValid() const { return true; }

CJSExporter::CJSExporter(scheduler::Scenario const& a_scenario) {
    a_scenario.assertValid();
    m_machineCapacities.assign(a_scenario.m_resources.size(), 1);
    std::vector<std::vector<scheduler::Operation>> potentialFamilies;
    for (std::size_t jobIndex = 0; jobIndex < a_scenario.m_jobs.size(); ++jobIndex) {
        addJob(a_scenario, jobIndex, potentialFamilies);
    }
    // Without steps there are no families, no setups and nothing to merge.
    if (potentialFamilies.empty()) {
        return;
    }
    mergeFamilies(potentialFamilies);
    addSetupMatrix(a_scenario.m_setupFamilies);
}

void CJSExporter::addJob(scheduler::Scenario const& a_scenario, std::size_t a_jobIndex,
                         std::vector<std::vector<scheduler::Operation>>& a_potentialFamilies) {
    scheduler::Job const& schedulerJob = a_scenario.m_jobs[a_jobIndex];
    Job job;
    job.m_releaseDate = schedulerJob.m_releaseDate;
    job.m_dueDate = schedulerJob.m_dueDate.value_or(base::PointInTime(0));
    long const weight = std::lround(schedulerJob.m_weight);
    job.m_weight = weight > 0 ? static_cast<std::uint64_t>(weight) : 1;

    std::vector<unsigned> startSeparators;
    for (unsigned k = 0; k < schedulerJob.m_operations.size(); ++k) {
        scheduler::Operation const& operation = schedulerJob.m_operations[k];
        if (operation.m_batchFamilyIndex) {
            unsigned const batchFamilyIndex = *operation.m_batchFamilyIndex;
            BASE_ASSERT(batchFamilyIndex < a_scenario.m_batchFamilies.size());
            unsigned const capacity = a_scenario.m_batchFamilies.at(batchFamilyIndex).m_maxNmbJobsPerBatch;
            // A machine takes the largest batch of the families that use it.
            for (scheduler::ResourceDemand const& r : operation.m_resources) {
                BASE_ASSERT(r.m_resourceIndex < m_machineCapacities.size());
                unsigned& machineCapacity = m_machineCapacities.at(r.m_resourceIndex);
                machineCapacity = std::max(machineCapacity, capacity);
            }
        }
        if (!isStartSeparator(schedulerJob, operation)) {
            continue;
        }
        // A start separator opens a route step: its direct successors are the
        // step's alternatives. Of each the format keeps the first demand and
        // the duration; equal alternatives of one step count once. The step's
        // family is the index of its candidate until equal candidates merge.
        startSeparators.push_back(k);
        std::vector<scheduler::Operation> family;
        family.reserve(operation.m_successorOperations.size());
        for (unsigned const i : operation.m_successorOperations) {
            // The scenario is valid: every alternative exists and has a demand.
            BASE_ASSERT(i < schedulerJob.m_operations.size());
            BASE_ASSERT(!schedulerJob.m_operations[i].m_resources.empty());
            family.push_back(schedulerJob.m_operations.at(i));
        }
        makeUnique(family);
        job.m_families.push_back(static_cast<unsigned>(a_potentialFamilies.size()));
        a_potentialFamilies.push_back(std::move(family));
    }
    // A job whose work lies outside every step would be written without work.
    bool const hasWork = std::any_of(schedulerJob.m_operations.begin(), schedulerJob.m_operations.end(),
                                     [](scheduler::Operation const& a_operation) { return !isSeparator(a_operation); });
    if (startSeparators.empty() && hasWork) {
        // Named as the planner finds it: by its position counted from 1 and its identifier.
        base::raise<Exception>(base::stringtools::concat("Job ", a_jobIndex + 1, quotedIdentifier(schedulerJob),
                                                         " has operations but no route steps that the CJS format "
                                                         "can hold"));
    }
    addTimeConstraints(schedulerJob, a_jobIndex, startSeparators);
    m_jobs.push_back(std::move(job));
}

void CJSExporter::addTimeConstraints(scheduler::Job const& a_job, std::size_t a_jobIndex,
                                     std::vector<unsigned> const& a_startSeparators) {
    // The format knows time lags from the start of a step, or from the point
    // in time 0, to the start of a later step; steps are numbered by their
    // start separators.
    auto const findStep = [&a_startSeparators](unsigned a_operationIndex) -> boost::optional<std::uint32_t> {
        auto const position = std::find(a_startSeparators.begin(), a_startSeparators.end(), a_operationIndex);
        if (position == a_startSeparators.end()) {
            return boost::none;
        }
        return static_cast<std::uint32_t>(position - a_startSeparators.begin());
    };
    // A refused lag is named by its position in the job counted from 1, and
    // the job as the planner finds it.
    auto const lagName = [&a_job, a_jobIndex](std::size_t a_lagIndex) {
        return base::stringtools::concat(" ", a_lagIndex + 1, " of job ", a_jobIndex + 1, quotedIdentifier(a_job));
    };
    auto const refuseStep = [&lagName](std::size_t a_lagIndex, char const* a_end, unsigned a_operationIndex) {
        base::raise<Exception>(base::stringtools::concat("Cannot find end operation index of time lag",
                                                         lagName(a_lagIndex), ": its ", a_end, " ", a_operationIndex,
                                                         " starts no route step that the CJS format can hold"));
    };
    for (std::size_t lagIndex = 0; lagIndex < a_job.m_maximumTimeLags.size(); ++lagIndex) {
        scheduler::MaximumTimeLag const& lag = a_job.m_maximumTimeLags[lagIndex];
        CJSImporter::TimeConstraint constraint;
        constraint.m_jobIndex = static_cast<std::uint32_t>(a_jobIndex);
        boost::optional<std::uint32_t> const endStep = findStep(lag.m_endOperationIndex);
        // The end must be the start of a step.
        if (!endStep) {
            refuseStep(lagIndex, "endOperationIndex", lag.m_endOperationIndex);
        }
        constraint.m_endStepIndex = *endStep;
        // A lag from a point in time is written with the initial step -1.
        if (lag.m_startDate) {
            if (*lag.m_startDate != base::PointInTime(0)) {
                base::raise<Exception>(base::stringtools::concat(
                    "Expected start date of time lag to be zero at job ", a_jobIndex, quotedIdentifier(a_job),
                    ": its time lag ", lagIndex + 1, " starts at ",
                    base::format::asISO8601(*lag.m_startDate, ":", ".", false)));
            }
            constraint.m_initialStepIndex = -1;
        } else {
            if (!lag.m_startOperationIndex) {
                base::raise<Exception>(base::stringtools::concat(
                    "Expected start operation index of time lag to be set: time lag", lagName(lagIndex),
                    " has neither a start date nor a start operation"));
            }
            // So must the beginning.
            boost::optional<std::uint32_t> const initialStep = findStep(*lag.m_startOperationIndex);
            if (!initialStep) {
                refuseStep(lagIndex, "startOperationIndex", *lag.m_startOperationIndex);
            }
            constraint.m_initialStepIndex = static_cast<std::int32_t>(*initialStep);
        }
        constraint.m_maximumDuration = lag.m_maximumDuration;
        constraint.m_ultimateDuration = lag.m_ultimateDuration;
        // The format takes whole costs.
        constraint.m_violationCost = truncateViolationCost(lag.m_violationCost);
        m_timeConstraints.push_back(constraint);
    }
}

// A candidate that founds a family gives it its qualifications: per
// alternative the machine and setup family of its first demand and its
// duration. Sorted by machine and duration, of qualifications that agree in
// both only the first remains, whatever its setup family.
void CJSExporter::addFamily(std::vector<scheduler::Operation> const& a_candidate) {
    std::vector<Qualification> qualifications;
    for (scheduler::Operation const& operation : a_candidate) {
        scheduler::ResourceDemand const& demand = operation.m_resources.at(0);
        Qualification qualification;
        qualification.m_machineIndex = demand.m_resourceIndex;
        qualification.m_processingDuration = operation.m_processingDuration;
        qualification.m_setupFamilyIndex = demand.m_setupFamilyIndex;
        qualifications.push_back(qualification);
    }
    std::sort(qualifications.begin(), qualifications.end());
    qualifications.erase(std::unique(qualifications.begin(), qualifications.end()), qualifications.end());
    m_familyQualifications.push_back(std::move(qualifications));
}

void CJSExporter::mergeFamilies(std::vector<std::vector<scheduler::Operation>> const& a_potentialFamilies) {
    // Sorted with the family order, equal candidates stand next to each other:
    // the first of each run founds the next family and the others join it.
    // Shorter candidates come first, so they get the lower family numbers. The
    // sort is not stable; which of equal candidates founds a family is open.
    std::vector<unsigned> newFamilyIndices(a_potentialFamilies.size());
    BASE_ASSERT(m_familyQualifications.empty());
    std::vector<unsigned> familyIndices(a_potentialFamilies.size());
    std::iota(familyIndices.begin(), familyIndices.end(), 0U);
    BASE_ASSERT(!newFamilyIndices.empty());
    BASE_ASSERT(familyIndices.front() < newFamilyIndices.size());
    std::sort(familyIndices.begin(), familyIndices.end(), [&a_potentialFamilies](unsigned a_lhs, unsigned a_rhs) {
        return cmpOps(a_potentialFamilies[a_lhs], a_potentialFamilies[a_rhs]);
    });
    unsigned newFamilyIndex = 0;
    newFamilyIndices.at(familyIndices.front()) = newFamilyIndex;
    BASE_ASSERT(familyIndices.front() < a_potentialFamilies.size());
    addFamily(a_potentialFamilies.at(familyIndices.front()));
    for (auto it = familyIndices.begin() + 1; it != familyIndices.end(); ++it) {
        if (cmpOps(a_potentialFamilies[*(it - 1)], a_potentialFamilies[*it])) {
            ++newFamilyIndex;
            BASE_ASSERT(*it < a_potentialFamilies.size());
            addFamily(a_potentialFamilies.at(*it));
        }
        BASE_ASSERT(*it < newFamilyIndices.size());
        newFamilyIndices.at(*it) = newFamilyIndex;
    }
    // One number per candidate, one qualification list per family.
    BASE_ASSERT(newFamilyIndices.size() == familyIndices.size());
    BASE_ASSERT(newFamilyIndex + 1 == m_familyQualifications.size());

    // The job records name their steps' families by the merged numbers from
    // now on.
    for (Job& job : m_jobs) {
        for (unsigned& i : job.m_families) {
            BASE_ASSERT(i < newFamilyIndices.size());
            i = newFamilyIndices.at(i);
        }
    }
}

void CJSExporter::addSetupMatrix(std::vector<scheduler::SetupFamily> const& a_setupFamilies) {
    // Row: the following family, column: the preceding one.
    std::size_t const nmbFamilies = m_familyQualifications.size();
    m_setupMatrix.assign(nmbFamilies, std::vector<base::Duration>(nmbFamilies));
    for (unsigned toIndex = 0; toIndex < nmbFamilies; ++toIndex) {
        std::vector<base::Duration>& setups = m_setupMatrix[toIndex];
        // Each entry is the largest setup between the families' setup families.
        for (unsigned fromIndex = 0; fromIndex < nmbFamilies; ++fromIndex) {
            BASE_ASSERT(fromIndex < setups.size());
            setups.at(fromIndex) = getSetupDuration(a_setupFamilies, fromIndex, toIndex);
        }
    }
}

void CJSExporter::save(std::ostream& a_stream) const {
    bool const withSetupTimes = std::any_of(m_setupMatrix.begin(), m_setupMatrix.end(), [](auto const& a_row) {
        return std::any_of(a_row.begin(), a_row.end(), [](base::Duration a_setup) { return a_setup.getSeconds() > 0; });
    });
    a_stream << m_jobs.size() << ' ' << m_machineCapacities.size() << ' ' << m_familyQualifications.size() << ' '
             << m_timeConstraints.size() << ' ' << (withSetupTimes ? '1' : '0') << '\n';
    a_stream << "TWT\n";
    for (Job const& job : m_jobs) {
        a_stream << job.m_releaseDate << ' ' << job.m_dueDate << ' ' << job.m_weight << ' ' << job.m_families.size();
        for (unsigned const family : job.m_families) {
            a_stream << ' ' << family;
        }
        a_stream << '\n';
    }
    for (unsigned const capacity : m_machineCapacities) {
        a_stream << capacity << '\n';
    }
    for (std::vector<Qualification> const& qualifications : m_familyQualifications) {
        a_stream << qualifications.size();
        for (Qualification const& qualification : qualifications) {
            a_stream << ' ' << qualification;
        }
        a_stream << '\n';
    }
    if (withSetupTimes) {
        for (std::vector<base::Duration> const& row : m_setupMatrix) {
            for (std::size_t column = 0; column < row.size(); ++column) {
                a_stream << (column == 0 ? "" : " ") << row[column];
            }
            a_stream << '\n';
        }
    }
    for (CJSImporter::TimeConstraint const& constraint : m_timeConstraints) {
        a_stream << constraint << '\n';
    }
}

void CJSExporter::save(std::wstring const& a_fileName) const {
    std::string const fileName = base::filename::toFsString(a_fileName);
    // Written beside the target and renamed over it when complete, so that a
    // failure leaves the old file whole.
    std::unique_ptr<base::TemporaryFile> file;
    try {
        file = std::make_unique<base::TemporaryFile>(fileName);
    } catch (base::Exception const& e) {
        base::raise<Exception>(
            base::stringtools::concat("Cannot open ", fileName, " for writing: ", reasonOf(e, fileName)));
    }
    try {
        save(file->getStream());
        file->commit();
    } catch (base::Exception const& e) {
        base::raise<Exception>(base::stringtools::concat("Failed to write ", fileName, ": ", reasonOf(e, fileName)));
    }
}

bool CJSExporter::cmpOps(std::vector<scheduler::Operation> const& a_lhs,
                         std::vector<scheduler::Operation> const& a_rhs) {
    if (a_lhs.size() != a_rhs.size()) {
        return a_lhs.size() < a_rhs.size();
    }
    for (std::size_t i = 0; i < a_lhs.size(); ++i) {
        if (!isEqualOperation(a_lhs[i], a_rhs[i])) {
            return isLessOperation(a_lhs[i], a_rhs[i]);
        }
    }
    return false;
}

void CJSExporter::makeUnique(std::vector<scheduler::Operation>& a_operations) {
    std::sort(a_operations.begin(), a_operations.end(), isLessOperation);
    a_operations.erase(std::unique(a_operations.begin(), a_operations.end(), isEqualOperation), a_operations.end());
}

std::ostream& operator<<(std::ostream& a_stream, CJSExporter::Qualification const& a_qualification) {
    return a_stream << a_qualification.m_machineIndex << ' ' << a_qualification.m_processingDuration;
}

namespace {

bool isEqualOperation(scheduler::Operation const& a_lhs, scheduler::Operation const& a_rhs) {
    return a_lhs.m_resources == a_rhs.m_resources && a_lhs.m_processingDuration == a_rhs.m_processingDuration &&
           a_lhs.m_batchFamilyIndex == a_rhs.m_batchFamilyIndex;
}

bool isLessOperation(scheduler::Operation const& a_lhs, scheduler::Operation const& a_rhs) {
    if (a_lhs.m_resources != a_rhs.m_resources) {
        return std::lexicographical_compare(a_lhs.m_resources.begin(), a_lhs.m_resources.end(),
                                            a_rhs.m_resources.begin(), a_rhs.m_resources.end());
    }
    if (a_lhs.m_processingDuration != a_rhs.m_processingDuration) {
        return a_lhs.m_processingDuration < a_rhs.m_processingDuration;
    }
    return a_lhs.m_batchFamilyIndex < a_rhs.m_batchFamilyIndex;
}

// The reason of a failed write, without the file name that our own message
// already gives.
std::string reasonOf(base::Exception const& a_exception, std::string const& a_fileName) {
    std::string const text = a_exception.what();
    std::string const prefix = "Cannot save '" + a_fileName + "': ";
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

// The low 32 bits of the cost truncated toward zero, without an overflow.
std::uint32_t truncateViolationCost(double a_cost) {
    double const truncated = std::trunc(a_cost);
    if (!std::isfinite(truncated)) {
        return 0;
    }
    double lowBits = std::fmod(truncated, 4294967296.0);
    if (lowBits < 0.0) {
        lowBits += 4294967296.0;
    }
    return static_cast<std::uint32_t>(lowBits);
}

}  // namespace

base::Duration CJSExporter::getSetupDuration(std::vector<scheduler::SetupFamily> const& a_setupFamilies,
                                             unsigned a_from, unsigned a_to) const {
    std::vector<unsigned> fromSetupFamilies;
    BASE_ASSERT(a_from < m_familyQualifications.size());
    for (Qualification const& qualification : m_familyQualifications.at(a_from)) {
        if (qualification.m_setupFamilyIndex) {
            fromSetupFamilies.push_back(*qualification.m_setupFamilyIndex);
        }
    }
    BASE_ASSERT(a_to < m_familyQualifications.size());
    std::vector<std::pair<unsigned, unsigned>> pairs;
    for (Qualification const& qualification : m_familyQualifications.at(a_to)) {
        if (qualification.m_setupFamilyIndex) {
            for (unsigned const from : fromSetupFamilies) {
                pairs.emplace_back(from, *qualification.m_setupFamilyIndex);
            }
        }
    }
    // The largest setup of a following member's family after the preceding one.
    base::Duration setupDuration;
    for (std::pair<unsigned, unsigned> const& p : pairs) {
        BASE_ASSERT(p.second < a_setupFamilies.size());
        for (scheduler::SetupConstraint const& constraint : a_setupFamilies.at(p.second).m_setupConstraints) {
            if (constraint.m_precedingFamilyIndex == p.first) {
                setupDuration = std::max(setupDuration, constraint.m_setupDuration);
            }
        }
    }
    return setupDuration;
}

bool CJSExporter::Qualification::operator<(Qualification const& a_other) const {
    return std::tie(m_machineIndex, m_processingDuration) <
           std::tie(a_other.m_machineIndex, a_other.m_processingDuration);
}

bool CJSExporter::Qualification::operator==(Qualification const& a_other) const {
    return m_machineIndex == a_other.m_machineIndex && m_processingDuration == a_other.m_processingDuration;
}

bool CJSExporter::isSeparator(scheduler::Operation const& a_operation) {
    return a_operation.m_processingDuration == base::Duration() && a_operation.m_resources.empty() &&
           !a_operation.m_batchFamilyIndex;
}

bool CJSExporter::isStartSeparator(scheduler::Job const& a_job, scheduler::Operation const& a_operation) {
    if (!isSeparator(a_operation) || a_operation.m_successorOperations.empty()) {
        return false;
    }
    if (a_operation.m_successorOperations.size() >= 2) {
        return true;
    }
    BASE_ASSERT(a_operation.m_successorOperations.size() == 1);
    BASE_ASSERT(a_operation.m_successorOperations[0] < a_job.m_operations.size());
    return !isSeparator(a_job.m_operations.at(a_operation.m_successorOperations[0]));
}

}  // namespace importer
