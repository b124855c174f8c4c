/*
 * Builds a single request, judged by maximum lateness, from a stream of numbers: three counts, the
 * operation records, then triples of setup durations. Each record that is kept adds an operation
 * to the end of its job, so the order of the records is the order of the job's steps. A bad record
 * raises, whereas triples that break off only give a warning and end the reading. Names are filled
 * in and the request is checked once everything is in place.
 */
#include "importer/UzsoyImporter.h"

#include "base/core/stringtools.h"
#include "importer/TokenReader.h"
#include "importer/readerSupport.h"
#include "importer/scenarioUtilities.h"

namespace importer {

std::string UzsoyImporter::getFileFilter() const { return "*.sch"; }

bool UzsoyImporter::canRead(boost::filesystem::path const& a_path) const { return a_path.extension().string() == ".sch"; }

std::vector<scheduler::Request> UzsoyImporter::getRequests(std::istream& a_stream, std::string const& a_fileName) {
    using base::stringtools::concat;
    assertReadable(a_stream);

    scheduler::Request request;
    request.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction();
    request.m_objectiveFunction.m_maximumLateness = scheduler::CriterionImpact(0, 1.0);
    scheduler::Scenario& scenario = request.m_scenario;

    TokenReader reader(a_stream);
    char const* const expectedHeader = "Expected the number of operations, jobs and machines";
    unsigned const nmbRecords = reader.readUnsigned(expectedHeader);
    unsigned const nmbJobs = reader.readUnsigned(expectedHeader);
    unsigned const nmbMachines = reader.readUnsigned(expectedHeader);
    // Both counts size a list below before any record has been read, so they are checked first.
    assertWithinLimit(reader.getParser(), nmbJobs, "Number of jobs");
    assertWithinLimit(reader.getParser(), nmbMachines, "Number of machines");

    scenario.m_resources.resize(nmbMachines);
    for (scheduler::Resource& resource : scenario.m_resources) {
        // Each machine starts in family 0, which is why the families run from 0 to the number of
        // records, one more than there are records.
        resource.m_initialSetupFamilyIndex = 0u;
    }
    scenario.m_jobs.resize(nmbJobs);

    for (unsigned record = 1; record <= nmbRecords; ++record) {
        std::string const expectedRecord = concat("Expected a value of operation record ", record);
        unsigned const family = reader.readUnsigned(expectedRecord);
        unsigned const jobNumber = reader.readUnsigned(expectedRecord);
        // Not used, but it has to be taken so that the next read meets the duration.
        reader.readUnsigned(expectedRecord);
        base::Duration const processingDuration = reader.readDuration(expectedRecord);
        base::PointInTime const dueDate = reader.readPointInTime(expectedRecord);
        unsigned const machine = reader.readUnsigned(expectedRecord);
        // Skipped only after all six values are taken, so the next record starts in the right
        // place. Job number and family of such a record are not checked.
        if (machine == 0) {
            continue;
        }
        if (jobNumber < 1 || jobNumber > nmbJobs) {
            reader.throwException(concat("Job number ", jobNumber, " is out of range 1 to ", nmbJobs));
        }
        if (machine > nmbMachines) {
            reader.throwException(concat("Machine number ", machine, " is out of range 1 to ", nmbMachines));
        }
        // The table of families gets one entry more than there are records, so this bound keeps
        // the index within it.
        if (family > nmbRecords) {
            reader.throwException(concat("Family ", family, " is out of range 0 to ", nmbRecords));
        }

        scheduler::Job& job = scenario.m_jobs[jobNumber - 1];
        scheduler::Operation operation;
        operation.m_processingDuration = processingDuration;
        operation.m_resources.emplace_back(machine - 1, false);
        operation.m_resources.back().m_setupFamilyIndex = family;
        // The first kept record of a job sets its due date; those in later records are passed
        // over.
        if (!job.m_dueDate) {
            job.m_dueDate = dueDate;
        }
        if (!job.m_operations.empty()) {
            // Before the new operation is added, the size is the index it will get: with two
            // operations present, operation 1 gets successor 2.
            job.m_operations.back().m_successorOperations.assign(1, static_cast<unsigned>(job.m_operations.size()));
        }
        job.m_operations.push_back(std::move(operation));
    }

    // The records were read, so their count is bounded by the input.
    scenario.m_setupFamilies.resize(std::size_t{nmbRecords} + 1);
    // The triples end at the first value that is not a whole number, or at the
    // end of the input; what stands there is passed over with a warning.
    while (true) {
        std::int64_t preceding = 0;
        if (!reader.tryReadInteger(preceding, 0, nmbRecords, "Family")) {
            // The failed read does not say whether the input ended or other text follows; only the
            // latter is worth a warning.
            if (boost::optional<UnreadText> const unread = reader.unreadText()) {
                warnIgnored(a_fileName, "Text after the last setup triple", *unread);
            }
            break;
        }
        // Taken before reading on, since a triple may spread over several lines and the warning
        // names the one it begins on.
        unsigned const line = reader.getParser().getLineNumber();
        std::string values = std::to_string(preceding);
        std::int64_t family = 0;
        base::Duration duration;
        bool complete = reader.tryReadInteger(family, 0, nmbRecords, "Family");
        if (complete) {
            values += ' ' + std::to_string(family);
            complete = reader.tryReadDuration(duration, "setup duration");
        }
        if (!complete) {
            boost::optional<UnreadText> const unread = reader.unreadText();
            // The numbers already taken are put back in front of the rest, so a triple "3 5 x" is
            // shown whole.
            warnIgnored(a_fileName, "Incomplete setup triple",
                        UnreadText{line, unread ? values + ' ' + unread->text : values, std::string()});
            break;
        }
        // Stored with the family that follows and naming the one before: "1 2 30" gives family 2 a
        // constraint of duration 30 after family 1.
        scenario.m_setupFamilies[static_cast<std::size_t>(family)].m_setupConstraints.emplace_back(
            static_cast<unsigned>(preceding), duration);
    }

    setDefaultIdentifiers(scenario, "Job", "Resource", 1);
    request.assertValid();

    std::vector<scheduler::Request> requests;
    requests.push_back(std::move(request));
    return requests;
}

}  // namespace importer
