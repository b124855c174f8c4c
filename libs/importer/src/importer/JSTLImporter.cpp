/*
 * Turns a stream holding one job shop with time lags into a single request. The header gives the
 * counts; then comes one route line per job, a line without data, and one lag line per job in the
 * same order. readRoute must run for a job before readLags, because the lags are written into
 * separators and computed from durations that the route created. One parser serves both blocks, so
 * its position carries the order of the file from step to step.
 */
#include "importer/JSTLImporter.h"

#include "base/core/stringtools.h"
#include "importer/LineParser.h"
#include "importer/LineValues.h"
#include "importer/OperationAppender.h"
#include "importer/readerSupport.h"

namespace importer {

namespace {

char const* const EXPECTED_VALUE = "Excpected value";

// Operation i of the route stands at 3i + 1 between the separators 3i and 3i + 2.
void readRoute(LineValues& a_values, unsigned a_nmbMachines, scheduler::Job& a_job) {
    OperationAppender appender(a_job.m_operations);
    // The opening separator gives the first operation index 1. Two machines yield six entries:
    // separators at 0, 2, 3 and 5, operations at 1 and 4.
    appender.separate();
    for (unsigned operationIndex = 0; operationIndex < a_nmbMachines; ++operationIndex) {
        if (operationIndex > 0) {
            appender.separate();
        }
        appender.initializeMovableComponent();
        unsigned const machine = a_values.readUnsigned(EXPECTED_VALUE);
        // The subtraction in the message cannot wrap, since the loop body runs only with at least
        // one machine.
        if (machine >= a_nmbMachines) {
            a_values.getParser().throwException(base::stringtools::concat(
                "Machine index ", machine, " is out of range 0 to ", a_nmbMachines - 1));
        }
        scheduler::Operation operation;
        operation.m_processingDuration = a_values.readDuration(EXPECTED_VALUE);
        operation.m_resources.emplace_back(machine, false);
        appender.append(std::move(operation));
        appender.separate();
    }
    // Text left here means that the line holds more than one machine and duration pair per
    // machine.
    a_values.expectEnd("the job's machines and processing times");
}

void readLags(LineValues& a_values, unsigned a_nmbMachines, scheduler::Job& a_job) {
    // Lags stand between neighbours, so the loop starts at 1: three machines take two pairs, four
    // numbers. With fewer than two machines nothing is read and the line must be blank.
    for (unsigned operationIndex = 1; operationIndex < a_nmbMachines; ++operationIndex) {
        base::Duration const minimumLag = a_values.readDuration(EXPECTED_VALUE);
        // Index 3i - 1 is the separator that closes operation i - 1; for i = 1 that is entry 2,
        // just before the opening separator 3 of the next operation.
        a_job.m_operations[3 * operationIndex - 1].m_processingDuration = minimumLag;
        base::Duration const maximumLag = a_values.readDuration(EXPECTED_VALUE);

        scheduler::MaximumTimeLag lag;
        lag.m_startOperationIndex = 3 * (operationIndex - 1);
        lag.m_endOperationIndex = 3 * operationIndex + 2;
        // The span from separator to separator includes both operations, so their durations are
        // added to the lag. With durations 5 and 7 at entries 1 and 4 and a maximum lag of 4, the
        // limit between entries 0 and 5 is 16.
        lag.m_maximumDuration = maximumLag + a_job.m_operations[3 * operationIndex - 2].m_processingDuration +
                                a_job.m_operations[3 * operationIndex + 1].m_processingDuration;
        lag.m_ultimateDuration = lag.m_maximumDuration;
        lag.m_violationCost = 1.0;
        a_job.m_maximumTimeLags.push_back(lag);
    }
    a_values.expectEnd("the job's time lags");
}

}  // namespace

std::string JSTLImporter::getFileFilter() const { return "*.jstl"; }

bool JSTLImporter::canRead(boost::filesystem::path const& a_path) const { return a_path.extension().string() == ".jstl"; }

std::vector<scheduler::Request> JSTLImporter::getRequests(std::istream& a_stream, std::string const& a_fileName) {
    assertReadable(a_stream);

    scheduler::Request request;
    request.m_objectiveFunction.m_timeLagViolationSeverity = scheduler::CriterionImpact(0, 1.0);
    request.m_objectiveFunction.m_makespan = scheduler::CriterionImpact(1, 1.0);
    scheduler::Scenario& scenario = request.m_scenario;

    LineParser parser(a_stream);
    std::string const header = takeLine(parser, EXPECTED_VALUE);
    LineValues headerValues(parser, header);
    unsigned const nmbJobs = headerValues.readUnsigned(EXPECTED_VALUE);
    unsigned const nmbMachines = headerValues.readUnsigned(EXPECTED_VALUE);
    headerValues.expectEnd("the number of jobs and machines");
    // The count is checked before it sizes the resources and drives the loops over each route.
    assertWithinLimit(parser, nmbMachines, "Number of machines");
    scenario.m_resources.resize(nmbMachines);

    for (unsigned jobIndex = 0; jobIndex < nmbJobs; ++jobIndex) {
        std::string const line = takeLine(parser, EXPECTED_VALUE);
        LineValues values(parser, line);
        scenario.m_jobs.emplace_back();
        readRoute(values, nmbMachines, scenario.m_jobs.back());
    }

    // The line between the two blocks carries no data. The lag lines must be
    // there when they hold lags; without lags a line that is there holds none.
    parser.getLine();
    for (scheduler::Job& job : scenario.m_jobs) {
        if (nmbMachines < 2 && !parser) {
            break;
        }
        std::string const line = takeLine(parser, EXPECTED_VALUE);
        LineValues values(parser, line);
        // Three non-blank characters precede the numbers on the first lag line only. If the line
        // holds fewer, the first readDuration raises; with fewer than two machines no number is
        // read and a short line passes.
        if (&job == &scenario.m_jobs.front()) {
            values.skipCharacters(3);
        }
        readLags(values, nmbMachines, job);
    }
    // Lines after the last lag line are not read.
    if (boost::optional<UnreadText> const unread = findTextLeft(parser)) {
        warnIgnored(a_fileName, "Text after the last time-lag line", *unread);
    }

    std::vector<scheduler::Request> requests;
    requests.push_back(std::move(request));
    return requests;
}

}  // namespace importer
