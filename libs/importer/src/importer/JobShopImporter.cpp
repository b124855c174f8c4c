/*
 * Scans the collection line by line for marker lines and turns the block behind each one into a
 * request. getRequests and readInstance share one parser: the scan takes the opening marker, and
 * readInstance goes on from there to the last job line, after which the scan resumes. Text between
 * blocks is passed over, and input without a marker gives an empty result. Within a block, a
 * missing line or a bad value ends the whole reading with an exception.
 */
#include "importer/JobShopImporter.h"

#include "base/core/stringtools.h"
#include "importer/LineParser.h"
#include "importer/LineValues.h"
#include "importer/Logging.h"
#include "importer/readerSupport.h"

namespace importer {

namespace {

char const* const END_OF_INPUT = "Unexpected end of input";

// The block after a marker line: name, marker, description, counts and job lines.
scheduler::Request readInstance(LineParser& a_parser, base::CountedWarning& a_replacedInNames) {
    scheduler::Request request;
    takeLine(a_parser, END_OF_INPUT);
    std::string const nameLine = takeLine(a_parser, END_OF_INPUT);
    // The name starts at the eleventh character, so a line of 14 characters gives a name of four.
    // A line of ten or fewer leaves the identifier as it was constructed.
    if (nameLine.size() > 10) {
        // The line number must be asked for before the next line is taken, as the parser reports
        // the line handed out last.
        request.m_identifier = toStorableText(nameLine.substr(10), a_replacedInNames, a_parser.getLineNumber());
    }
    takeLine(a_parser, END_OF_INPUT);
    // The second marker is taken here as part of the block. Left to the loop in getRequests, it
    // would be seen as the start of another instance.
    a_parser.expectLine(JobShopImporter::markerLine());
    takeLine(a_parser, END_OF_INPUT);

    std::string const countsLine = takeLine(a_parser, END_OF_INPUT);
    LineValues counts(a_parser, countsLine);
    char const* const expectedCounts = "Expected the number of jobs and the number of machines";
    unsigned const nmbJobs = counts.readUnsigned(expectedCounts);
    unsigned const nmbMachines = counts.readUnsigned(expectedCounts);
    counts.expectEnd("the number of jobs and machines");
    // Checked before the count sizes the resources and sets how many pairs are read from a job
    // line.
    assertWithinLimit(a_parser, nmbMachines, "Number of machines");

    request.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction();
    request.m_objectiveFunction.m_makespan = scheduler::CriterionImpact(0, 1.0);
    scheduler::Scenario& scenario = request.m_scenario;
    scenario.m_resources.resize(nmbMachines);
    for (unsigned machine = 0; machine < nmbMachines; ++machine) {
        // Names count from 1 while the file's machine indices count from 0, so machine 0 in a job
        // line is "Resource 1".
        scenario.m_resources[machine].m_identifier = "Resource " + std::to_string(machine + 1);
    }

    for (unsigned jobIndex = 0; jobIndex < nmbJobs; ++jobIndex) {
        std::string const line = takeLine(a_parser, END_OF_INPUT);
        LineValues values(a_parser, line);
        scheduler::Job job;
        for (unsigned operationIndex = 0; operationIndex < nmbMachines; ++operationIndex) {
            char const* const expectedPair = "Expected a machine index and a processing time";
            // Read as a signed 64-bit number, so that -1 is reported as a machine index out of
            // range and not as a value outside the unsigned type. The cast below is exact because
            // the index has passed the check.
            std::int64_t const machine = values.readInteger(expectedPair);
            if (machine < 0 || machine >= nmbMachines) {
                a_parser.throwException(base::stringtools::concat("Machine index ", machine,
                                                                  " is out of range 0 to ", nmbMachines - 1));
            }
            scheduler::Operation operation;
            operation.m_processingDuration = values.readDuration(expectedPair);
            operation.m_resources.emplace_back(static_cast<unsigned>(machine), false);
            // Links the operations into a chain in the order of the line: with three machines 0
            // leads to 1, 1 leads to 2, and 2 has no successor.
            if (operationIndex + 1 < nmbMachines) {
                operation.m_successorOperations.push_back(operationIndex + 1);
            }
            job.m_operations.push_back(std::move(operation));
        }
        values.expectEnd("the job's machines and processing times");
        // The size is taken before the job is added, so the first job becomes "Job 1".
        job.m_identifier = "Job " + std::to_string(scenario.m_jobs.size() + 1);
        scenario.m_jobs.push_back(std::move(job));
    }
    return request;
}

}  // namespace

std::string const& JobShopImporter::markerLine() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static std::string const marker = " " + std::string(29, '+');
    return marker;
}

std::string JobShopImporter::getFileFilter() const { return "jobshop.txt"; }

bool JobShopImporter::canRead(boost::filesystem::path const& a_path) const {
    // Compares the whole file name, including case; another ".txt" file is not taken.
    return a_path.filename().string() == "jobshop.txt";
}

std::vector<scheduler::Request> JobShopImporter::getRequests(std::istream& a_stream,
                                                             std::string const& a_fileName) {
    assertReadable(a_stream);
    std::vector<scheduler::Request> requests;
    LineParser parser(a_stream);
    // One counter covers all instances of the file, so replaced characters in names are told of
    // together after the loop.
    base::CountedWarning replacedInNames(getLogger(), a_fileName, "names made storable");
    while (parser) {
        // The comparison is exact: a marker with a trailing blank or carriage return does not open
        // an instance.
        if (parser.getLine() == markerLine()) {
            requests.push_back(readInstance(parser, replacedInNames));
        }
    }
    replacedInNames.tell();
    return requests;
}

}  // namespace importer
