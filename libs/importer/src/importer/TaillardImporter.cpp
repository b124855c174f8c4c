/*
 * Turns a text holding one or more job-shop instances into one request each, with the makespan as
 * the criterion that is set. Each pass of the loop in getRequests checks the header, takes the
 * counts and creates the resources. The block of times then creates the jobs with their
 * operations, and the block of machine numbers gives those operations their machines. This order
 * is needed: readTimes compares its values with the number of resources, and readMachines fills
 * operations that readTimes has made. Both take their line from m_parser and work on the instance
 * being built in m_request.
 */
#include "importer/TaillardImporter.h"

#include "base/core/stringtools.h"
#include "importer/LineValues.h"
#include "importer/Logging.h"
#include "importer/readerSupport.h"
#include "importer/textFile.h"

namespace importer {

namespace {

char const* const END_OF_INPUT = "Unexpected end of input";

// Values end at the end of the line; anything else is not a number.
void assertLineEnd(LineValues& a_values) {
    // The reading loops stop at the end of the line as well as at the first text that is no
    // number; this tells the two apart, so that such text raises instead of cutting the line
    // short.
    if (!a_values.atEnd()) {
        a_values.getParser().throwException("Expected a number instead of \"" + shownToken(a_values.rest()) + "\"");
    }
}

}  // namespace

std::string TaillardImporter::headerLine() {
    return "Nb of jobs, Nb of Machines, Time seed, Machine seed, Upper bound, Lower bound";
}

std::string TaillardImporter::getFileFilter() const { return "*.txt"; }

bool TaillardImporter::canRead(boost::filesystem::path const& a_path) const {
    if (a_path.extension().string() != ".txt") {
        return false;
    }
    boost::optional<std::string> const firstLine = readFirstLine(a_path);
    // The extension alone does not tell this format from other text files, so the first line must
    // equal the header exactly. A file that yields no first line is not taken.
    return firstLine && *firstLine == headerLine();
}

std::vector<scheduler::Request> TaillardImporter::getRequests(std::istream& a_stream,
                                                              std::string const& a_fileName) {
    assertReadable(a_stream);
    m_parser = std::make_unique<LineParser>(a_stream);
    m_request.clear();
    std::vector<scheduler::Request> requests;
    base::CountedWarning otherCounts(getLogger(), a_fileName, "other numbers of processing times than machines");

    // The input holds at least one instance: an empty input fails on the header.
    do {
        // The pass before has moved the request away, and a call that ended in an exception may
        // have left half an instance in it; either way this one starts empty.
        m_request.clear();
        m_request.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction();
        m_request.m_objectiveFunction.m_makespan = scheduler::CriterionImpact(0, 1.0);

        m_parser->expectLine(headerLine());
        std::string const countsLine = takeLine(*m_parser, END_OF_INPUT);
        LineValues counts(*m_parser, countsLine);
        char const* const expectedCounts = "Expected the number of jobs and the number of machines";
        unsigned const nmbJobs = counts.readUnsigned(expectedCounts);
        unsigned const nmbMachines = counts.readUnsigned(expectedCounts);
        // Then the two seeds and the two bounds, whole numbers.
        std::int64_t ignored = 0;
        // Up to four numbers are passed over, and fewer will do. A fifth stays unread and so meets
        // the check for the end of the line below.
        for (int further = 0; further < 4 && counts.tryReadInteger(ignored); ++further) {
        }
        counts.expectEnd("the counts, seeds and bounds");
        // Stands before the resize, since the count comes straight from the input. Jobs are added
        // one line at a time instead.
        assertWithinLimit(*m_parser, nmbMachines, "Number of machines");

        std::vector<scheduler::Resource>& resources = m_request.m_scenario.m_resources;
        resources.resize(nmbMachines);
        for (unsigned machine = 0; machine < nmbMachines; ++machine) {
            resources[machine].m_identifier = "Resource " + std::to_string(machine + 1);
        }

        m_parser->expectLine("Times");
        for (unsigned jobIndex = 0; jobIndex < nmbJobs; ++jobIndex) {
            readTimes(otherCounts);
        }
        m_parser->expectLine("Machines");
        // Runs over the jobs in the same order as the block of times: the n-th line here belongs
        // to the n-th line there.
        for (unsigned jobIndex = 0; jobIndex < nmbJobs; ++jobIndex) {
            readMachines(jobIndex);
        }
        requests.push_back(std::move(m_request));
    } while (*m_parser);
    otherCounts.tell();
    return requests;
}

void TaillardImporter::readTimes(base::CountedWarning& a_otherCounts) {
    std::string const line = takeLine(*m_parser, END_OF_INPUT);
    LineValues values(*m_parser, line);
    scheduler::Job job;
    base::Duration duration;
    while (values.tryReadDuration(duration, "processing time")) {
        scheduler::Operation operation;
        operation.m_processingDuration = duration;
        // The index that the next operation will have. Three times give the successors 1, 2 and 3;
        // there is no operation 3, so the last one's list is cleared after the loop.
        operation.m_successorOperations.push_back(static_cast<unsigned>(job.m_operations.size()) + 1);
        job.m_operations.push_back(std::move(operation));
    }
    assertLineEnd(values);
    // One operation per value: a job of the layout visits every machine once.
    std::size_t const nmbMachines = m_request.m_scenario.m_resources.size();
    // Another count only warns, and the job keeps one operation per value read. readMachines
    // therefore goes by the job's operations and not by the number of machines.
    if (job.m_operations.size() != nmbMachines) {
        countWarning(a_otherCounts, m_parser->getLineNumber(), [&] {
            return base::stringtools::concat(job.m_operations.size(), " processing times for ", nmbMachines,
                                             " machines, read as ", job.m_operations.size(), " operations");
        });
    }
    // A line without values makes a job without operations, which has no last one to clear.
    if (!job.m_operations.empty()) {
        job.m_operations.back().m_successorOperations.clear();
    }
    job.m_identifier = "Job " + std::to_string(m_request.m_scenario.m_jobs.size() + 1);
    m_request.m_scenario.m_jobs.push_back(std::move(job));
}

// Needs the job at a_jobIndex to exist, which holds because getRequests reads all lines of times
// first.
void TaillardImporter::readMachines(unsigned a_jobIndex) {
    std::string const line = takeLine(*m_parser, END_OF_INPUT);
    LineValues values(*m_parser, line);
    scheduler::Scenario& scenario = m_request.m_scenario;
    std::vector<scheduler::Operation>& operations = scenario.m_jobs[a_jobIndex].m_operations;
    unsigned const nmbMachines = static_cast<unsigned>(scenario.m_resources.size());
    std::size_t operationIndex = 0;
    std::int64_t machine = 0;
    while (values.tryReadInteger(machine, 1, nmbMachines, "Machine number")) {
        // Must come before the access below, which would otherwise reach past the job's last
        // operation.
        if (operationIndex >= operations.size()) {
            m_parser->throwException("Too many machines given.");
        }
        // The file counts machines from 1 and the resources are indexed from 0, so machine 3
        // becomes resource 2.
        operations[operationIndex].m_resources.emplace_back(static_cast<unsigned>(machine - 1), false);
        ++operationIndex;
    }
    assertLineEnd(values);
    // An operation without a machine would be scheduled on none.
    if (operationIndex < operations.size()) {
        m_parser->throwException(base::stringtools::concat("Expected ", operations.size(),
                                                           " machine numbers, one per processing time of job ",
                                                           a_jobIndex + 1, ", found ", operationIndex));
    }
}

}  // namespace importer
