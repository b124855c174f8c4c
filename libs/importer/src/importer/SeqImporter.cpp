/*
 * Builds one request from a stream of values read in a fixed order: header, jobs, machines,
 * qualifications, masks, setup matrix. Each stage goes on where the one before stopped, so the
 * calls cannot be reordered. The stages share the header's counts and refer to things by position:
 * resources are the machines followed by the masks, setup families are those of the file followed
 * by one per machine. Qualifications and masks use such positions before the entries exist, and
 * are therefore checked against the counts.
 */
#include "importer/SeqImporter.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/time/PointInTime.h"
#include "importer/LineParser.h"
#include "importer/TokenScannerLease.h"
#include "importer/readerSupport.h"
#include "importer/scenarioUtilities.h"

namespace importer {

namespace {

// Raises the parser's exception for a value found on an earlier line.
[[noreturn]] void raiseInLine(unsigned a_line, std::string const& a_message) {
    base::raise<LineParser::Exception>(a_line, a_message);
}

}  // namespace

SeqImporter::SeqImporter() = default;

SeqImporter::~SeqImporter() = default;

std::string SeqImporter::getFileFilter() const { return "*.seq.input"; }

bool SeqImporter::canRead(boost::filesystem::path const& a_path) const {
    return hasDoubleExtension(a_path, ".seq", ".input");
}

std::vector<scheduler::Request> SeqImporter::getRequests(std::istream& a_stream, std::string const& a_fileName) {
    m_fileName = a_fileName;
    assertReadable(a_stream);
    // The stages reach the stream through m_tokens, so the lease is held until the look for unread
    // text is done.
    TokenScannerLease const lease(m_tokens, a_stream);
    // The results live in members, so a second call has to start afresh. Due dates left from an
    // earlier call would shift the positions by which they are matched to jobs.
    m_requests.assign(1, scheduler::Request());
    m_nmbJobs = m_nmbMachines = m_nmbMasks = m_nmbQualifications = m_nmbSetupFamilies = 0;
    m_maskChangeDuration = base::Duration();
    m_dueDates.clear();

    readHeader();
    readJobs();
    readMachines();
    readQualifications();
    readMasks();
    readSetupMatrix();
    // Nothing after the setup matrix is read.
    if (boost::optional<UnreadText> const unread = m_tokens->unreadText()) {
        warnIgnored(m_fileName, "Text after the end of the instance", *unread);
    }
    return m_requests;
}

// Nothing is sized from the header's counts here: jobs, machines, masks and
// setup families are created as their records are read, so a count larger than
// the file ends in a read error instead of an allocation without bound.
void SeqImporter::readHeader() {
    m_nmbJobs = m_tokens->read<std::uint32_t>("the number of jobs");
    m_nmbMachines = m_tokens->read<std::uint32_t>("the number of machines");
    m_nmbQualifications = m_tokens->read<std::uint32_t>("the number of qualifications");
    m_nmbMasks = m_tokens->read<std::uint32_t>("the number of masks");
    m_nmbSetupFamilies = m_tokens->read<std::uint32_t>("the number of setup families");
    m_maskChangeDuration = m_tokens->read<base::Duration>("the mask change duration");
    // Read only to get past it; the value is not used.
    m_tokens->read<base::PointInTime>("a point in time");
    std::string const objective = m_tokens->read<std::string>("the objective");
    m_requests.front().m_objectiveFunction = readObjective(objective, m_tokens->getLineNumber());
}

void SeqImporter::readJobs() {
    for (std::uint32_t jobIndex = 0; jobIndex < m_nmbJobs; ++jobIndex) {
        scheduler::Job job;
        // The number is dropped; a job is known by its position in the file, which qualifications
        // refer to and its identifier shows.
        m_tokens->read<std::int32_t>("the number that opens a job");
        job.m_releaseDate = m_tokens->read<base::PointInTime>("the release date of a job");
        // The job is initiated at its release date, which the model wants not negative.
        if (job.m_releaseDate < base::PointInTime(0)) {
            m_tokens->throwException(
                base::stringtools::concat("Release date ", job.m_releaseDate.getSeconds(), " is negative"));
        }
        job.m_initiationDate = job.m_releaseDate;
        // Kept aside, at the same position as the job, because -1 stands for no due date;
        // readQualifications() transfers the others.
        m_dueDates.push_back(m_tokens->read<std::int32_t>("the due date of a job"));
        job.m_nmbItems = m_tokens->read<std::uint32_t>("the number of items of a job");
        job.m_weight = m_tokens->read<double>("the weight of a job");
        job.m_identifier = base::stringtools::concat("Job ", jobIndex);
        scenario().m_jobs.push_back(std::move(job));
    }
}

void SeqImporter::readMachines() {
    for (std::uint32_t machine = 0; machine < m_nmbMachines; ++machine) {
        scheduler::Resource resource;
        resource.m_availabilityDate = m_tokens->read<base::PointInTime>("the availability date of a machine");
        // The scheduler counts from 0 and cannot start a machine earlier.
        if (resource.m_availabilityDate < base::PointInTime(0)) {
            m_tokens->throwException(base::stringtools::concat("Availability date ",
                                                               resource.m_availabilityDate.getSeconds(),
                                                               " of machine ", machine, " is negative"));
        }
        resource.m_identifier = base::stringtools::concat("Machine ", machine);
        // Machines are added before any mask, so a machine's number is also its resource index.
        scenario().m_resources.push_back(std::move(resource));
    }
}

// Works in two passes. All records are read and checked first, as the file may hold them in any
// order; once sorted, they become each job's operations: an empty separator, the alternatives of a
// step, a separator, and so on. Step 0 on two machines and step 1 on one give 0 -> 1, 2 -> 3 -> 4
// -> 5, with separators 0, 3 and 5.
void SeqImporter::readQualifications() {
    struct Record {
        Qualification m_qualification;
        // Sorting loses the file order, so the line is kept for the step check made afterwards.
        unsigned m_line = 0;
    };
    std::vector<Record> records;
    for (std::uint32_t index = 0; index < m_nmbQualifications; ++index) {
        Qualification q;
        q.m_jobIndex = m_tokens->read<std::uint32_t>("the job of a qualification");
        // Taken right after the first value, so that a record spread over several lines is
        // reported where it begins.
        unsigned const line = m_tokens->getLineNumber();
        q.m_stepNumber = m_tokens->read<std::uint32_t>("the step number of a qualification");
        q.m_machineIndex = m_tokens->read<std::int32_t>("the machine of a qualification");
        q.m_processingDuration = m_tokens->read<std::int32_t>("the processing duration of a qualification");
        if (q.m_processingDuration < 0) {
            raiseNegativeDuration(q.m_processingDuration, m_tokens->getLineNumber(),
                                  "the processing duration of a qualification");
        }
        q.m_maskIndex = m_tokens->read<std::int32_t>("the mask of a qualification");
        q.m_setupFamilyIndex = m_tokens->read<std::int32_t>("the setup family of a qualification");
        // This and the next three checks must come before the second pass, which uses the numbers
        // as indices without testing them again.
        if (q.m_jobIndex >= m_nmbJobs) {
            raiseInLine(line, base::stringtools::concat("Job ", q.m_jobIndex, " of a qualification is not below the ",
                                                        "number of jobs ", m_nmbJobs));
        }
        if (q.m_machineIndex < 0 || static_cast<std::uint32_t>(q.m_machineIndex) >= m_nmbMachines) {
            // Worked out in 64 signed bits: with no machines the range ends at -1 instead of
            // wrapping to 4294967295.
            raiseInLine(line, base::stringtools::concat("Machine ", q.m_machineIndex, " of a qualification is ",
                                                        "outside 0 to ", std::int64_t{m_nmbMachines} - 1));
        }
        // -1 means that no mask is needed. The masks follow later in the file, so the header's
        // count is the bound.
        if (q.m_maskIndex != -1 && (q.m_maskIndex < 0 || static_cast<std::uint32_t>(q.m_maskIndex) >= m_nmbMasks)) {
            raiseInLine(line, base::stringtools::concat("Mask ", q.m_maskIndex, " of a qualification is neither -1 ",
                                                        "nor below the number of masks ", m_nmbMasks));
        }
        if (q.m_setupFamilyIndex != -1 &&
            (q.m_setupFamilyIndex < 0 || static_cast<std::uint32_t>(q.m_setupFamilyIndex) >= m_nmbSetupFamilies)) {
            raiseInLine(line, base::stringtools::concat("Setup family ", q.m_setupFamilyIndex, " of a qualification ",
                                                        "is neither -1 nor below the number of setup families ",
                                                        m_nmbSetupFamilies));
        }
        records.push_back(Record{q, line});
    }

    // Steps of a job in step-number order, alternatives by machine; records equal
    // in all three keep their file order.
    std::stable_sort(records.begin(), records.end(), [](Record const& a_lhs, Record const& a_rhs) {
        Qualification const& lhs = a_lhs.m_qualification;
        Qualification const& rhs = a_rhs.m_qualification;
        return std::tie(lhs.m_jobIndex, lhs.m_stepNumber, lhs.m_machineIndex) <
               std::tie(rhs.m_jobIndex, rhs.m_stepNumber, rhs.m_machineIndex);
    });

    std::vector<scheduler::Job>& jobs = scenario().m_jobs;
    // Every operation after the step's opening separator leads to a new closing
    // separator.
    auto const closeStep = [&jobs](std::uint32_t a_jobIndex, std::size_t a_openingSeparator) {
        // Indices are used since the list grows. With opening separator 0 and alternatives 1 and
        // 2, both are led to 3, the index of the operation appended last.
        std::vector<scheduler::Operation>& operations = jobs[a_jobIndex].m_operations;
        unsigned const separator = static_cast<unsigned>(operations.size());
        for (std::size_t i = a_openingSeparator + 1; i < operations.size(); ++i) {
            operations[i].m_successorOperations.assign(1, separator);
        }
        operations.emplace_back();
    };

    // Points into the records, which are not changed after the sort.
    Qualification const* previous = nullptr;
    std::size_t openingSeparator = 0;
    for (Record const& record : records) {
        Qualification const& q = record.m_qualification;
        std::vector<scheduler::Operation>& operations = jobs[q.m_jobIndex].m_operations;
        bool const sameJob = previous != nullptr && previous->m_jobIndex == q.m_jobIndex;
        // After sorting, a job's first record has its smallest step number. Later numbers only set
        // the order, so 0, 2, 5 makes three consecutive steps.
        if (!sameJob && q.m_stepNumber != 0) {
            raiseInLine(record.m_line, base::stringtools::concat("The first step of job ", q.m_jobIndex, " is ",
                                                                 q.m_stepNumber, ", expected 0"));
        }
        // A change of job or step number ends the previous step. It has to be closed before the
        // new opening separator is chosen, because within a job the closing separator of one step
        // opens the next.
        if (!sameJob || previous->m_stepNumber != q.m_stepNumber) {
            if (previous != nullptr) {
                closeStep(previous->m_jobIndex, openingSeparator);
            }
            if (sameJob) {
                openingSeparator = operations.size() - 1;
            } else {
                // A new job starts with its own empty operation at index 0.
                operations.emplace_back();
                openingSeparator = 0;
            }
        }
        // The size is the index that the operation gets when it is appended below; nothing may be
        // added to the list in between.
        operations[openingSeparator].m_successorOperations.push_back(static_cast<unsigned>(operations.size()));

        scheduler::Operation operation;
        operation.m_processingDuration = base::Duration(q.m_processingDuration);
        scheduler::ResourceDemand machineDemand(static_cast<unsigned>(q.m_machineIndex), false);
        if (q.m_setupFamilyIndex != -1) {
            machineDemand.m_setupFamilyIndex = static_cast<unsigned>(q.m_setupFamilyIndex);
        }
        operation.m_resources.push_back(machineDemand);
        if (q.m_maskIndex != -1) {
            // Masks stand behind the machines among the resources: with 4 machines, mask 2 is
            // resource 6.
            scheduler::ResourceDemand maskDemand(m_nmbMachines + static_cast<unsigned>(q.m_maskIndex), false);
            // The family says at which machine the mask is used: with 3 setup families, machine 1
            // is family 4. readSetupMatrix() creates these families in the same order.
            maskDemand.m_setupFamilyIndex = m_nmbSetupFamilies + static_cast<unsigned>(q.m_machineIndex);
            operation.m_resources.push_back(maskDemand);
        }
        operations.push_back(std::move(operation));
        previous = &q;
    }
    // The loop closes a step only when another begins, so the last one is closed here; without
    // records there is none.
    if (previous != nullptr) {
        closeStep(previous->m_jobIndex, openingSeparator);
    }

    for (std::size_t jobIndex = 0; jobIndex < jobs.size(); ++jobIndex) {
        // Only -1 is left out; such a job keeps the due date it was created with.
        if (m_dueDates[jobIndex] != -1) {
            jobs[jobIndex].m_dueDate = base::PointInTime(m_dueDates[jobIndex]);
        }
    }
}

void SeqImporter::readMasks() {
    for (std::uint32_t mask = 0; mask < m_nmbMasks; ++mask) {
        std::uint32_t const location = m_tokens->read<std::uint32_t>("the location of a mask");
        if (location >= m_nmbMachines) {
            base::raise<base::Exception>(base::stringtools::concat(
                "Invalid location for mask ", mask,
                inLine(m_tokens->getLineNumber(), base::stringtools::concat("the mask stands at machine ", location,
                                                                            ", expected a machine below ",
                                                                            m_nmbMachines))));
        }
        scheduler::Resource resource;
        // The mask starts in the state of the machine where it stands, numbered as in the mask
        // demands of readQualifications().
        resource.m_initialSetupFamilyIndex = m_nmbSetupFamilies + location;
        resource.m_identifier = base::stringtools::concat("Mask ", mask);
        scenario().m_resources.push_back(std::move(resource));
    }
}

// The durations stand by preceding family: value n sets the setup from family
// n / F to family n % F.
void SeqImporter::readSetupMatrix() {
    // Multiplied in 64 bits, as 70000 families would already need 4900000000 values.
    std::uint64_t const nmbValues = std::uint64_t{m_nmbSetupFamilies} * m_nmbSetupFamilies;
    std::vector<base::Duration> values;
    for (std::uint64_t n = 0; n < nmbValues; ++n) {
        // The list grows with the values read, so a family count too large for the file ends in a
        // read error before the families are created.
        values.push_back(m_tokens->read<base::Duration>("a setup duration"));
    }

    std::vector<scheduler::SetupFamily>& setupFamilies = scenario().m_setupFamilies;
    setupFamilies.resize(m_nmbSetupFamilies);
    for (std::uint32_t family = 0; family < m_nmbSetupFamilies; ++family) {
        setupFamilies[family].m_identifier = base::stringtools::concat("Family ", family);
        for (std::uint32_t preceding = 0; preceding < m_nmbSetupFamilies; ++preceding) {
            // Each family stores the setups that lead to it, so the file's table is read by
            // column: with 3 families, the setup from 1 to 2 is value 1 * 3 + 2 = 5.
            setupFamilies[family].m_setupConstraints.emplace_back(
                preceding, values[std::size_t{preceding} * m_nmbSetupFamilies + family]);
        }
    }
    // A mask used on machine i is in the state of machine family F + i; moving it
    // to another machine takes the mask change duration. Without masks nothing
    // refers to these families.
    if (m_nmbMasks == 0) {
        return;
    }
    // Asked before the loops, because the constraints grow with the square of the machine count
    // while the file has just one record per machine.
    assertWithinLimit(m_fileName, std::uint64_t{m_nmbMachines} * m_nmbMachines,
                      base::stringtools::concat("Mask changes between ", m_nmbMachines, " machines need ",
                                                std::uint64_t{m_nmbMachines} * m_nmbMachines, " setup constraints"));
    for (std::uint32_t machine = 0; machine < m_nmbMachines; ++machine) {
        scheduler::SetupFamily machineFamily;
        machineFamily.m_identifier = base::stringtools::concat("Machine ", machine);
        for (std::uint32_t preceding = 0; preceding < m_nmbMachines; ++preceding) {
            // Preceding families are offset by the file's own families. A mask that stays at its
            // machine needs no time.
            machineFamily.m_setupConstraints.emplace_back(m_nmbSetupFamilies + preceding,
                                                          preceding == machine ? base::Duration()
                                                                               : m_maskChangeDuration);
        }
        // Appended in machine order behind the file's families, which puts machine i at the index
        // the mask demands and starting states use.
        setupFamilies.push_back(std::move(machineFamily));
    }
}

// Takes the six numbers in the order readQualifications() reads them, but checks no range. A
// failure shows only in the stream's state, and the fields after the failed one stay as they were.
std::istream& operator>>(std::istream& a_stream, SeqImporter::Qualification& a_qualification) {
    return a_stream >> a_qualification.m_jobIndex >> a_qualification.m_stepNumber >> a_qualification.m_machineIndex >>
           a_qualification.m_processingDuration >> a_qualification.m_maskIndex >> a_qualification.m_setupFamilyIndex;
}

}  // namespace importer
