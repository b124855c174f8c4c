/*
 * Turns the text of a CJS instance into one scheduling request, in two phases. The read methods
 * first take the tokens in the fixed order of the format, check each index against the header's
 * counts or the blocks before it, and keep in members what cannot be built yet: the steps'
 * families, the machines' capacities, the families' qualifications and the time lags. The building
 * methods then expand every step into its alternative operations and translate the time lags from
 * step numbers to operation indices. That translation needs the start separators noted during the
 * expansion, so the two cannot change places. getRequests() fixes this order and resets the
 * collected members first, so one importer can read several streams one after another, but not at
 * the same time.
 */
#include "importer/CJSImporter.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "importer/Logging.h"
#include "importer/OperationAppender.h"
#include "importer/TokenScannerLease.h"
#include "importer/readerSupport.h"
#include "importer/scenarioUtilities.h"

namespace importer {

CJSImporter::Exception::Exception(std::string const& a_message) : base::Exception(a_message) {}

CJSImporter::CJSImporter() = default;

CJSImporter::~CJSImporter() = default;

std::string CJSImporter::getFileFilter() const { return "*.cjs.input"; }

bool CJSImporter::canRead(boost::filesystem::path const& a_path) const {
    return hasDoubleExtension(a_path, ".cjs", ".input");
}

std::vector<scheduler::Request> CJSImporter::getRequests(std::istream& a_stream, std::string const& a_fileName) {
    // Kept for the messages of the later phases, which name the file without having it passed to
    // them.
    m_fileName = a_fileName;
    assertReadable(a_stream);
    TokenScannerLease const lease(m_tokens, a_stream);
    // Exactly one request comes out of an instance. It has to exist before the read methods run,
    // because they fill its scenario record by record.
    m_requests.assign(1, scheduler::Request());
    m_objective.clear();
    m_withSetupTimes = false;
    m_nmbJobs = m_nmbMachines = m_nmbFamilies = m_nmbTimeLags = 0;
    m_jobFamilies.clear();
    m_machineCapacities.clear();
    m_familyQualifications.clear();
    m_timeConstraints.clear();
    m_stepStartSeparators.clear();

    readHeader();
    readJobs();
    readMachines();
    readOperationFamilies();
    // The matrix is in the text only when the header's flag is 1. Reading it regardless would take
    // the numbers of the time lags for setup durations.
    if (m_withSetupTimes) {
        readSetupMatrix();
    }
    readTimeLags();
    // Nothing after the last block is read.
    if (boost::optional<UnreadText> const unread = m_tokens->unreadText()) {
        warnIgnored(m_fileName, "Text after the end of the instance", *unread);
    }
    // From here on the work runs on the collected members instead of the text. Every index they
    // hold was checked while reading, so the lookups below stay within their lists.
    createOperations();
    removeDueDatesIfAllZero();
    addTimeConstraints();

    m_requests.front().m_objectiveFunction = readObjective(m_objective, m_objectiveLine);
    setDefaultIdentifiers(scenario(), "Job", "Machine", 0);
    // Returns a copy; the member keeps its content until the next call resets it.
    return m_requests;
}

// The lists of the scenario are not sized from the header's counts: each grows
// as its records are read, so a count larger than the file ends in a read error
// instead of an allocation without bound.
void CJSImporter::readHeader() {
    // The five numbers stand in the order in which CJSExporter::save() writes them. For example,
    // "2 3 4 1 0" announces 2 jobs, 3 machines, 4 operation families, 1 time lag and no setup
    // matrix; the objective follows as a word.
    m_nmbJobs = m_tokens->read<std::uint32_t>("the number of jobs");
    m_nmbMachines = m_tokens->read<std::uint32_t>("the number of machines");
    m_nmbFamilies = m_tokens->read<std::uint32_t>("the number of operation families");
    m_nmbTimeLags = m_tokens->read<std::uint32_t>("the number of time lags");
    std::uint32_t const withSetupTimes = m_tokens->read<std::uint32_t>("the setup flag");
    if (withSetupTimes > 1) {
        base::raise<Exception>(
            "Error while reading cjs file, value for 'withSetupTimes' too large." +
            inLine(m_tokens->getLineNumber(),
                   base::stringtools::concat("the setup flag is ", withSetupTimes, ", expected 0 or 1")));
    }
    m_withSetupTimes = withSetupTimes == 1;
    m_objective = m_tokens->read<std::string>("the objective");
    // The objective is interpreted only at the end of getRequests(), when the scanner has long
    // moved on, so its line is noted here for that step.
    m_objectiveLine = m_tokens->getLineNumber();
}

// Reads one record per job: release date, due date, weight, number of steps and one family per
// step. The families go to m_jobFamilies, which runs parallel to the scenario's jobs: entry i
// belongs to job i. Operations cannot be created yet, since the machines and durations of the
// families follow later in the text.
void CJSImporter::readJobs() {
    // Counts route steps, not the operations built from them: a step with three qualified machines
    // counts once here and three times in createOperations(). With 64 bits the sum of many 32-bit
    // step counts does not wrap.
    std::uint64_t nmbOperations = 0;
    for (std::uint32_t jobIndex = 0; jobIndex < m_nmbJobs; ++jobIndex) {
        scheduler::Job job;
        job.m_releaseDate = m_tokens->read<base::PointInTime>("the release date of a job");
        // Jobs are initiated at 0, so they cannot be released earlier.
        if (job.m_releaseDate < base::PointInTime(0)) {
            m_tokens->throwException(
                base::stringtools::concat("Release date ", job.m_releaseDate.getSeconds(), " is negative"));
        }
        // A due date of 0 is stored as it stands. Whether it means "none" depends on all jobs
        // together and is settled in removeDueDatesIfAllZero().
        job.m_dueDate = m_tokens->read<base::PointInTime>("the due date of a job");
        job.m_weight = static_cast<double>(m_tokens->read<std::int32_t>("the weight of a job"));
        std::uint32_t const nmbSteps = m_tokens->read<std::uint32_t>("the number of steps of a job");
        std::vector<unsigned> families;
        for (std::uint32_t step = 0; step < nmbSteps; ++step) {
            std::uint32_t const family = m_tokens->read<std::uint32_t>("the operation family of a step");
            // The families themselves are not read yet, so the header's count is the bound. This
            // check is what lets createOperations() look up each family without a further test.
            if (family >= m_nmbFamilies) {
                m_tokens->throwException(base::stringtools::concat("Operation family ", family, " of step ", step,
                                                                   " of job ", jobIndex, " is not below the ",
                                                                   m_nmbFamilies, " families of the header"));
            }
            families.push_back(family);
        }
        nmbOperations += nmbSteps;
        scenario().m_jobs.push_back(std::move(job));
        m_jobFamilies.push_back(std::move(families));
    }
    BASE_LOG(getLogger(), info) << "Imported " << nmbOperations << " operations.";
}

// Must run before readOperationFamilies(), which copies these capacities into the batch families.
// The position of a capacity is the machine's index, the same as that of the resource added beside
// it.
void CJSImporter::readMachines() {
    for (std::uint32_t machine = 0; machine < m_nmbMachines; ++machine) {
        m_machineCapacities.push_back(m_tokens->read<std::uint32_t>("the batch capacity of a machine"));
        if (m_machineCapacities.back() == 0) {
            m_tokens->throwException(base::stringtools::concat("Batch capacity of machine ", machine, " is 0"));
        }
        scenario().m_resources.emplace_back();
    }
}

// Gives every pair of family and qualified machine a batch family of its own, because the batch
// size depends on the machine while operations of different families must not carry the same batch
// family. If family 0 runs on machines 0 and 2 and family 1 on machine 2, the batch families 0, 1
// and 2 arise, and family 1 on machine 2 has index 2.
void CJSImporter::readOperationFamilies() {
    std::vector<scheduler::BatchFamily>& batchFamilies = scenario().m_batchFamilies;
    for (std::uint32_t family = 0; family < m_nmbFamilies; ++family) {
        std::uint32_t const nmbQualifications = m_tokens->read<std::uint32_t>("the number of machines of a family");
        std::vector<Qualification> qualifications;
        for (std::uint32_t qualification = 0; qualification < nmbQualifications; ++qualification) {
            std::uint32_t const machine = m_tokens->read<std::uint32_t>("the machine of a family");
            if (machine >= m_nmbMachines) {
                m_tokens->throwException(base::stringtools::concat("Machine ", machine, " of operation family ",
                                                                   family, " is not below the ", m_nmbMachines,
                                                                   " machines of the header"));
            }
            base::Duration const duration = m_tokens->read<base::Duration>("the processing duration of a family");
            scheduler::BatchFamily batchFamily;
            batchFamily.m_identifier = base::stringtools::concat("Family ", family, ", Machine ", machine);
            batchFamily.m_maxNmbJobsPerBatch = m_machineCapacities.at(machine);
            batchFamilies.push_back(std::move(batchFamily));
            // The batch family has already been appended, so its index is the size less one.
            // Computed before the append, it would point to the preceding entry, or wrap around
            // for the first.
            qualifications.push_back(
                Qualification{machine, static_cast<std::uint32_t>(batchFamilies.size() - 1), duration});
        }
        m_familyQualifications.push_back(std::move(qualifications));
        // One setup family per operation family, so both share one number. It is added even
        // without a setup matrix, because createOperations() enters the family's number as the
        // setup family of every demand.
        scenario().m_setupFamilies.emplace_back();
    }
}

// Each row belongs to the following family and each column to the preceding one, as in the matrix
// that CJSExporter writes. With two families, the second row "5 0" means that family 1 needs 5
// after family 0 and nothing after itself. Zero durations and the diagonal are stored as
// constraints too. The setup families must already exist, one per row.
void CJSImporter::readSetupMatrix() {
    for (std::uint32_t family = 0; family < m_nmbFamilies; ++family) {
        scheduler::SetupFamily& setupFamily = scenario().m_setupFamilies[family];
        setupFamily.m_identifier = base::stringtools::concat("Family ", family);
        for (std::uint32_t preceding = 0; preceding < m_nmbFamilies; ++preceding) {
            setupFamily.m_setupConstraints.emplace_back(preceding, m_tokens->read<base::Duration>("a setup duration"));
        }
    }
}

void CJSImporter::readTimeLags() {
    for (std::uint32_t lag = 0; lag < m_nmbTimeLags; ++lag) {
        TimeConstraint constraint;
        constraint.m_jobIndex = m_tokens->read<std::uint32_t>("the job of a time lag");
        // Noted right after the first number, so that the messages below name the line on which
        // the record starts even if its other numbers stand on later lines.
        unsigned const line = m_tokens->getLineNumber();
        constraint.m_initialStepIndex = m_tokens->read<std::int32_t>("the initial step of a time lag");
        constraint.m_endStepIndex = m_tokens->read<std::uint32_t>("the end step of a time lag");
        constraint.m_maximumDuration = m_tokens->read<base::Duration>("the maximum duration of a time lag");
        constraint.m_ultimateDuration = m_tokens->read<base::Duration>("the ultimate duration of a time lag");
        constraint.m_violationCost = m_tokens->read<std::uint32_t>("the violation cost of a time lag");
        // Has to come before the step checks, which use the job index to look up the number of
        // steps.
        if (constraint.m_jobIndex >= m_nmbJobs) {
            base::raise<Exception>("Invalid job index" +
                                   inLine(line, base::stringtools::concat("time lag ", lag, " names job ",
                                                                          constraint.m_jobIndex,
                                                                          ", expected a job below ", m_nmbJobs)));
        }
        // The value -1 is allowed and stands for the point in time 0 instead of a step;
        // addTimeConstraints() turns it into a start date.
        if (constraint.m_initialStepIndex < -1) {
            base::raise<Exception>("Invalid initial operation index" +
                                   inLine(line, base::stringtools::concat("time lag ", lag, " starts at step ",
                                                                          constraint.m_initialStepIndex,
                                                                          ", expected -1 or a step of its job")));
        }
        std::size_t const nmbSteps = m_jobFamilies[constraint.m_jobIndex].size();
        // The sign is tested before the cast, since -1 converted to an unsigned type would become
        // a huge number and be refused as a step.
        if (constraint.m_initialStepIndex >= 0 && static_cast<std::size_t>(constraint.m_initialStepIndex) >= nmbSteps) {
            base::raise<Exception>(base::stringtools::concat("Invalid initial step index ",
                                                             constraint.m_initialStepIndex, " of time lag ", lag,
                                                             ": job ", constraint.m_jobIndex, " has ", nmbSteps,
                                                             " steps", inLine(line)));
        }
        // A job without steps can have no time lag at all: with nmbSteps 0 every end step is
        // refused, even after the initial step -1.
        if (constraint.m_endStepIndex >= nmbSteps) {
            base::raise<Exception>(base::stringtools::concat("Invalid end step index ", constraint.m_endStepIndex,
                                                             " of time lag ", lag, ": job ", constraint.m_jobIndex,
                                                             " has ", nmbSteps, " steps", inLine(line)));
        }
        // What the model refuses of a time lag, named with the record's line.
        if (constraint.m_initialStepIndex >= 0 &&
            static_cast<std::uint32_t>(constraint.m_initialStepIndex) >= constraint.m_endStepIndex) {
            m_tokens->throwException(base::stringtools::concat("Time lag ", lag, " ends at step ",
                                                               constraint.m_endStepIndex,
                                                               ", not after its initial step ",
                                                               constraint.m_initialStepIndex));
        }
        if (constraint.m_ultimateDuration < constraint.m_maximumDuration) {
            m_tokens->throwException(base::stringtools::concat("Time lag ", lag, " has an ultimate duration ",
                                                               constraint.m_ultimateDuration,
                                                               " below its maximum duration ",
                                                               constraint.m_maximumDuration));
        }
        if (constraint.m_violationCost == 0) {
            m_tokens->throwException(base::stringtools::concat("Time lag ", lag, " has the violation cost 0"));
        }
        m_timeConstraints.push_back(constraint);
    }
}

// Each step becomes one single-operation chain per qualified machine between the
// step's start separator and its closing separator.
void CJSImporter::createOperations() {
    std::vector<scheduler::Job>& jobs = scenario().m_jobs;
    // One operation per step and qualified machine: counted before any is built.
    std::uint64_t nmbAlternatives = 0;
    // A family counts once for every step that uses it: three steps of a family with two machines
    // make six alternatives. A short text can therefore expand into many operations.
    for (std::vector<unsigned> const& families : m_jobFamilies) {
        for (unsigned const family : families) {
            nmbAlternatives += m_familyQualifications.at(family).size();
        }
    }
    assertWithinLimit(m_fileName, nmbAlternatives,
                      base::stringtools::concat("The steps of the ", jobs.size(), " jobs have ", nmbAlternatives,
                                                " alternative machines"));
    m_stepStartSeparators.assign(jobs.size(), std::vector<unsigned>());
    for (std::size_t jobIndex = 0; jobIndex < jobs.size(); ++jobIndex) {
        OperationAppender appender(jobs[jobIndex].m_operations);
        // Opens step 0. A job without steps gets nothing beyond this call.
        appender.separate();
        std::vector<unsigned> const& families = m_jobFamilies[jobIndex];
        for (std::size_t step = 0; step < families.size(); ++step) {
            // Later steps need a start separator of their own after the closing one of the step
            // before. Two separators in a row also let CJSExporter::isStartSeparator() tell them
            // apart: a separator whose only successor is another separator opens no step.
            if (step > 0) {
                appender.separate();
            }
            // The start separator is the operation appended last, so its index is the size less
            // one; this must be noted before the alternatives follow. If every separate() and
            // append() adds one operation, a first step with two machines takes the indices 0 to 3
            // and the second step starts at 4, which gives the entries 0 and 4.
            m_stepStartSeparators[jobIndex].push_back(appender.size() - 1);
            unsigned const family = families[step];
            for (Qualification const& qualification : m_familyQualifications.at(family)) {
                scheduler::Operation operation;
                operation.m_processingDuration = qualification.m_processingDuration;
                operation.m_batchFamilyIndex = qualification.m_batchFamilyIndex;
                scheduler::ResourceDemand demand(qualification.m_machineIndex, false);
                demand.m_setupFamilyIndex = family;
                operation.m_resources.push_back(demand);
                // Called before every append, so that each alternative forms a chain of its own
                // beside the others instead of continuing the previous one.
                appender.initializeMovableComponent();
                appender.append(std::move(operation));
            }
            appender.separate();
        }
    }
}

// The format has no sign for a missing due date, and CJSExporter writes 0 for it. The zeros are
// dropped only if no job has another value: due dates 0 and 0 both vanish, whereas with 0 and 50
// both stay, and the 0 then counts as a real due date.
void CJSImporter::removeDueDatesIfAllZero() {
    std::vector<scheduler::Job>& jobs = scenario().m_jobs;
    bool const allZero = std::all_of(jobs.begin(), jobs.end(), [](scheduler::Job const& a_job) {
        return !a_job.m_dueDate || *a_job.m_dueDate == base::PointInTime(0);
    });
    if (allZero) {
        for (scheduler::Job& job : jobs) {
            job.m_dueDate = boost::none;
        }
    }
}

// Translates step numbers into operation indices, the reverse of what
// CJSExporter::addTimeConstraints() does. With the start separators 0 and 4, a lag from step 0 to
// step 1 runs from operation 0 to operation 4. Both ends are start separators, so a lag measures
// from start to start, whichever machine a step gets.
void CJSImporter::addTimeConstraints() {
    for (TimeConstraint const& constraint : m_timeConstraints) {
        std::vector<unsigned> const& startSeparators = m_stepStartSeparators.at(constraint.m_jobIndex);
        scheduler::MaximumTimeLag lag;
        if (constraint.m_initialStepIndex == -1) {
            lag.m_startDate = base::PointInTime(0);
        } else {
            lag.m_startOperationIndex = startSeparators.at(static_cast<std::size_t>(constraint.m_initialStepIndex));
        }
        lag.m_endOperationIndex = startSeparators.at(constraint.m_endStepIndex);
        lag.m_maximumDuration = constraint.m_maximumDuration;
        lag.m_ultimateDuration = constraint.m_ultimateDuration;
        lag.m_violationCost = static_cast<double>(constraint.m_violationCost);
        scenario().m_jobs[constraint.m_jobIndex].m_maximumTimeLags.push_back(lag);
    }
}

// Takes the six fields in the order of readTimeLags() but without its range checks; a caller has
// to test the stream's state and the values itself.
std::istream& operator>>(std::istream& a_stream, CJSImporter::TimeConstraint& a_constraint) {
    a_stream >> a_constraint.m_jobIndex >> a_constraint.m_initialStepIndex >> a_constraint.m_endStepIndex;
    base::operator>>(a_stream, a_constraint.m_maximumDuration);
    base::operator>>(a_stream, a_constraint.m_ultimateDuration);
    return a_stream >> a_constraint.m_violationCost;
}

// Writes the fields in the order in which they are read back, separated by blanks and without a
// line end, which CJSExporter::save() adds. A change of the order has to be made here, in the
// operator above and in readTimeLags() together.
std::ostream& operator<<(std::ostream& a_stream, CJSImporter::TimeConstraint const& a_constraint) {
    return a_stream << a_constraint.m_jobIndex << ' ' << a_constraint.m_initialStepIndex << ' '
                    << a_constraint.m_endStepIndex << ' ' << a_constraint.m_maximumDuration << ' '
                    << a_constraint.m_ultimateDuration << ' ' << a_constraint.m_violationCost;
}

}  // namespace importer
