#include "importer/FJSImporter.h"

#include "base/core/stringtools.h"
#include "importer/LineParser.h"
#include "importer/LineValues.h"
#include "importer/OperationAppender.h"
#include "importer/readerSupport.h"
#include "importer/scenarioUtilities.h"

namespace importer {

namespace {

char const* const EXPECTED_VALUE = "Excpected value";

// One job line: operations with their alternatives, then optionally release
// date, due date and weight. Returns whether a due date was given.
bool readJob(LineValues& a_values, unsigned a_nmbMachines, scheduler::Job& a_job) {
    unsigned const nmbOperations = a_values.readUnsigned(EXPECTED_VALUE);
    OperationAppender appender(a_job.m_operations);
    appender.separate();
    for (unsigned operationIndex = 0; operationIndex < nmbOperations; ++operationIndex) {
        unsigned const nmbAlternatives = a_values.readUnsigned(EXPECTED_VALUE);
        for (unsigned alternative = 0; alternative < nmbAlternatives; ++alternative) {
            appender.initializeMovableComponent();
            unsigned const machine = a_values.readUnsigned(EXPECTED_VALUE);
            if (machine < 1 || machine > a_nmbMachines) {
                a_values.getParser().throwException(base::stringtools::concat(
                    "Machine number ", machine, " is out of range 1 to ", a_nmbMachines));
            }
            int const processingTime = a_values.readInt(EXPECTED_VALUE);
            if (processingTime < 0) {
                raiseNegativeDuration(processingTime, a_values.getParser().getLineNumber(), "a processing time");
            }
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(processingTime);
            operation.m_resources.emplace_back(machine - 1, false);
            appender.append(std::move(operation));
        }
        appender.separate();
    }

    // Optionally release date, due date and weight, and nothing else.
    auto const tryRead = [&a_values](std::int64_t& a_value) {
        return a_values.tryReadInteger(a_value, INT32_MIN, INT32_MAX, "Value");
    };
    bool hasDueDate = false;
    std::int64_t value = 0;
    if (tryRead(value)) {
        // Jobs are initiated at 0, so they cannot be released earlier.
        if (value < 0) {
            a_values.getParser().throwException(base::stringtools::concat("Release date ", value, " is negative"));
        }
        a_job.m_releaseDate = base::PointInTime(static_cast<int>(value));
        if (tryRead(value)) {
            a_job.m_dueDate = base::PointInTime(static_cast<int>(value));
            hasDueDate = true;
            if (tryRead(value)) {
                a_job.m_weight = static_cast<double>(value);
            }
        }
    }
    a_values.expectEnd("the job's values");
    return hasDueDate;
}

}  // namespace

std::string FJSImporter::getFileFilter() const { return "*.fjs"; }

bool FJSImporter::canRead(boost::filesystem::path const& a_path) const { return a_path.extension().string() == ".fjs"; }

std::vector<scheduler::Request> FJSImporter::getRequests(std::istream& a_stream, std::string const& a_fileName) {
    assertReadable(a_stream);

    scheduler::Request request;
    scheduler::Scenario& scenario = request.m_scenario;
    LineParser parser(a_stream);
    std::string const header = takeLine(parser, EXPECTED_VALUE);
    LineValues headerValues(parser, header);
    unsigned const nmbJobs = headerValues.readUnsigned(EXPECTED_VALUE);
    unsigned const nmbMachines = headerValues.readUnsigned(EXPECTED_VALUE);
    // Further values (such as the mean number of machines per operation) are
    // not read; text right after the number of machines is not one of them.
    std::string const machinesText = headerValues.valueBeforeRest();
    if (!machinesText.empty()) {
        warnIgnored(a_fileName, "Text after the number of machines",
                    UnreadText{parser.getLineNumber(), headerValues.rest(), machinesText});
    }
    assertWithinLimit(parser, nmbMachines, "Number of machines");
    scenario.m_resources.resize(nmbMachines);

    // Jobs are appended as their lines are read, so a corrupt count cannot make
    // the list grow beyond the file.
    bool hasDueDates = false;
    for (unsigned jobIndex = 0; jobIndex < nmbJobs; ++jobIndex) {
        std::string const line = takeLine(parser, EXPECTED_VALUE);
        LineValues values(parser, line);
        scenario.m_jobs.emplace_back();
        hasDueDates = readJob(values, nmbMachines, scenario.m_jobs.back()) || hasDueDates;
    }

    // Lines after the last job line are not read.
    if (boost::optional<UnreadText> const unread = findTextLeft(parser)) {
        warnIgnored(a_fileName, "Text after the last job line", *unread);
    }

    request.m_objectiveFunction = scheduler::getUndefinedObjectiveFunction();
    if (hasDueDates) {
        request.m_objectiveFunction.m_totalWeightedTardiness = scheduler::CriterionImpact(0, 1.0);
    } else {
        request.m_objectiveFunction.m_makespan = scheduler::CriterionImpact(0, 1.0);
    }
    setDefaultIdentifiers(scenario, "Job", "Resource", 1);

    std::vector<scheduler::Request> requests;
    requests.push_back(std::move(request));
    return requests;
}

}  // namespace importer
