// Each failure of a run is said once: one line of the failure list on the
// error stream and one error record in the log, with its file and reason.

#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Request.h"
#include "testSupport/countOccurrences.h"

namespace failureReportsTest {
namespace {

using namespace dorvanTest;

struct Failure {
    std::string subject;  // as the list names it
    // Compared as a prefix only, so a case can stop before the part of the message it does not
    // want to fix.
    std::string reason;   // the start of its reason
};

// The error records of the log file.
std::vector<std::string> errorRecords(fs::path const& a_log) {
    std::vector<std::string> records;
    std::istringstream lines(readText(a_log));
    for (std::string line; std::getline(lines, line);) {
        // The log.ini from SetUp writes severity, a bar and the message, so "error|abc" yields
        // "abc". Warnings are skipped, as are the further lines of a message that contains line
        // breaks.
        if (line.compare(0, 6, "error|") == 0) {
            records.push_back(line.substr(6));
        }
    }
    return records;
}

// Matches the list and the log separately against the same "subject: reason" text. The totals are
// compared too, so a failure that the caller did not name breaks the test even when each named one
// is found.
void expectReportedOnce(RunResult const& a_result, fs::path const& a_log, std::vector<Failure> const& a_failures) {
    EXPECT_EQ(a_result.exitCode, 1) << a_result.err;
    std::string const header = std::to_string(a_failures.size()) + " input file(s) or request(s) failed:\n";
    EXPECT_EQ(testSupport::countOccurrences(a_result.err, header), 1u) << a_result.err;
    std::vector<std::string> const records = errorRecords(a_log);
    EXPECT_EQ(records.size(), a_failures.size()) << readText(a_log);
    for (Failure const& failure : a_failures) {
        SCOPED_TRACE(failure.subject);
        std::string const line = failure.subject + ": " + failure.reason;
        EXPECT_EQ(testSupport::countOccurrences(a_result.err, "  " + line), 1u) << a_result.err;
        std::size_t nmbRecords = 0;
        for (std::string const& record : records) {
            // Counts records that start with the expected text; a record shorter than it compares
            // unequal.
            nmbRecords += record.compare(0, line.size(), line) == 0 ? 1 : 0;
        }
        EXPECT_EQ(nmbRecords, 1u) << readText(a_log);
    }
}

class DorvanFailureReports : public ::testing::Test {
protected:
    // Must run before the program starts: log.ini lies in the directory handed to runDorvan and
    // directs the log to the file that m_log names.
    void SetUp() override {
        fs::create_directories(m_in);
        fs::create_directories(m_out);
        writeText(m_directory.path() / "log.ini",
                  "[Core]\nFilter=\"%Severity% >= warning\"\n[Sinks.File]\nDestination=TextFile\n"
                  "FileName=\"run.log\"\nFormat=\"%Severity%|%Message%\"\nAutoFlush=true\n");
    }

    static void save(fs::path const& a_file, scheduler::Request const& a_request) {
        fs::ofstream file(a_file, std::ios::binary);
        base::persistence::saveToStream(a_request, file);
    }

    std::string subject(std::string const& a_name) const { return "\"" + (m_in / a_name).string() + "\""; }

    // Declared first because the paths below are initialised from it, and members are initialised
    // in order of declaration.
    TemporaryDirectory m_directory;
    fs::path const m_in = m_directory.path() / "in";
    fs::path const m_out = m_directory.path() / "out";
    fs::path const m_log = m_directory.path() / "run.log";
};

TEST_F(DorvanFailureReports, EachFailureIsListedAndLoggedOnce) {
    writeText(m_in / "bad.fjs", "2 2\n1 1 x\n");
    writeText(m_in / "bad.cjs.input", "0 0 0 0 0 x\n");
    writeText(m_in / "negative.sch", "1 1 1\n1 1 0 -4 50 1\n");
    scheduler::Request request;
    request.m_identifier = "zero";
    // The request file itself is readable; the zero is what gets refused, so the failure's subject
    // also carries the identifier "zero".
    request.m_parameters.m_nmbInitialSolutions = 0;
    save(m_in / "z.request.xml", request);

    RunResult const result =
        runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--maxTime", "100"}, m_directory.path());
    // Four bad inputs in one run give the header "4 input file(s) or request(s) failed:" and four
    // error records, so one failure does not keep the others from being reported.
    expectReportedOnce(result, m_log,
                       {{subject("bad.fjs"), "Error in line 2: "},
                        {subject("bad.cjs.input"), "Parse error in getObjectiveFunctionFromString (line 1"},
                        {subject("negative.sch"), "Invalid Duration: -4 (line 2"},
                        {subject("z.request.xml") + " request \"zero\"", "nmbInitialSolutions must be one or larger."}});
}

TEST_F(DorvanFailureReports, AParameterSetThatCannotBeLoadedIsListedAndLoggedOnce) {
    // A valid instance, so the single expected failure comes from the parameter set.
    writeText(m_in / "a.fjs", "1 1\n1 1 1 5\n");
    fs::path const parameters = m_directory.path() / "broken.parameters.xml";
    writeText(parameters, "<x/>\n");
    RunResult const result = runDorvan(
        {"--in", m_in.string(), "--out", m_out.string(), "--parameters", parameters.string()}, m_directory.path());
    expectReportedOnce(result, m_log,
                       {{"\"" + parameters.string() + "\"",
                         "Cannot load document: line 1, column 1: expected the XML declaration"}});
}

}  // namespace
}  // namespace failureReportsTest
