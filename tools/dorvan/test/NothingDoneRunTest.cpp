// A run that did nothing is a failure: no parameter set, no input file, a file
// that a reader takes but that gives no request, a request without a stored
// result. Each is listed once at the end and logged once, and the exit code is
// 1. Files that no reader takes are counted and named in one line without
// failing the run.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/archive/persistence.h"
#include "testSupport/countOccurrences.h"

namespace nothingDoneTest {
namespace {

using namespace dorvanTest;
using testSupport::countOccurrences;

fs::path const A_FJS = fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs";

std::string quotedPath(fs::path const& a_path) { return "\"" + a_path.string() + "\""; }

// The error records of the log file.
std::vector<std::string> errorRecords(fs::path const& a_log) {
    std::vector<std::string> records;
    std::istringstream lines(readText(a_log));
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 6, "error|") == 0) {
            records.push_back(line.substr(6));
        }
    }
    return records;
}

// One run in a directory of its own: in/ and out/ exist, out/ stays empty
// unless the run writes, and log.ini sends warnings and errors to run.log.
struct Place {
    Place() {
        fs::create_directories(in);
        fs::create_directories(out);
        writeText(directory.path() / "log.ini",
                  "[Core]\nFilter=\"%Severity% >= warning\"\n[Sinks.File]\nDestination=TextFile\n"
                  "FileName=\"run.log\"\nFormat=\"%Severity%|%Message%\"\nAutoFlush=true\n");
    }
    RunResult run(std::vector<std::string> a_arguments) const {
        a_arguments.insert(a_arguments.end(), {"--out", out.string()});
        return runDorvan(a_arguments, directory.path());
    }

    TemporaryDirectory directory;
    fs::path const in = directory.path() / "in";
    fs::path const out = directory.path() / "out";
    fs::path const log = directory.path() / "run.log";
};

struct Case {
    std::string name;
    // Prepares the place; returns the arguments (without --out) and sets the
    // failure's subject and the start of its reason.
    std::function<std::vector<std::string>(Place const&, std::string& a_subject, std::string& a_reason)> prepare;
};

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class DorvanNothingDone : public ::testing::TestWithParam<Case> {};

TEST_P(DorvanNothingDone, IsAFailureListedAndLoggedOnceWithExitCode1) {
    Place const place;
    std::string subject;
    std::string reason;
    std::vector<std::string> const arguments = GetParam().prepare(place, subject, reason);
    RunResult const result = place.run(arguments);
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_EQ(countOccurrences(result.err, "1 input file(s) or request(s) failed:\n"), 1u) << result.err;
    std::string const line = subject + ": " + reason;
    EXPECT_EQ(countOccurrences(result.err, "\n  " + line), 1u) << result.err;
    std::vector<std::string> const records = errorRecords(place.log);
    ASSERT_EQ(records.size(), 1u) << readText(place.log);
    EXPECT_EQ(records[0].rfind(line, 0), 0u) << records[0];
    EXPECT_TRUE(listFiles(place.out).empty());
}

scheduler::Parameters oneConstruction() { return listSchedulingParameters(1); }

void saveParameters(fs::path const& a_file) {
    fs::ofstream file(a_file, std::ios::binary);
    base::persistence::saveToStream(oneConstruction(), file);
}

std::string const NO_REQUEST = "No request: the reader found no instance in the file";

INSTANTIATE_TEST_SUITE_P(
    Dorvan, DorvanNothingDone,
    ::testing::Values(
        Case{"EmptyParametersFolder",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 fs::copy_file(A_FJS, a_place.in / "a.fjs");
                 fs::path const parameters = a_place.directory.path() / "parameters";
                 fs::create_directories(parameters);
                 a_subject = quotedPath(parameters);
                 a_reason = "No parameter set: no file in the directory is named *.parameters.xml";
                 return std::vector<std::string>{"--in", a_place.in.string(), "-p", parameters.string()};
             }},
        Case{"ParametersFileThatIsNoParameterSet",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 fs::copy_file(A_FJS, a_place.in / "a.fjs");
                 fs::path const parameters = a_place.directory.path() / "fast.xml";
                 saveParameters(parameters);
                 a_subject = quotedPath(parameters);
                 a_reason = "Not a parameter set: the name does not end in \".parameters.xml\"";
                 return std::vector<std::string>{"--in", a_place.in.string(), "-p", parameters.string()};
             }},
        Case{"EmptyInputFolder",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 a_subject = quotedPath(a_place.in);
                 a_reason = "No input file: the directory holds no file";
                 return std::vector<std::string>{"--in", a_place.in.string()};
             }},
        Case{"PrefixThatMatchesNoFile",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 fs::copy_file(A_FJS, a_place.in / "a.fjs");
                 a_subject = quotedPath(a_place.in / "b");
                 a_reason = "No input file: no file's path begins with this text";
                 return std::vector<std::string>{"--in", (a_place.in / "b").string()};
             }},
        // The walk lists "/" only: nothing below it begins with the prefix,
        // and no folder of /proc is entered.
        Case{"PrefixBelowTheRoot",
             [](Place const&, std::string& a_subject, std::string& a_reason) {
                 a_subject = "\"/nonexist\"";
                 a_reason = "No input file: no file's path begins with this text";
                 return std::vector<std::string>{"--in", "/nonexist"};
             }},
        Case{"PrefixInAMissingFolder",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 a_subject = quotedPath(a_place.in / "missing" / "a");
                 a_reason = "No input file: " + quotedPath(a_place.in / "missing") + " does not exist";
                 return std::vector<std::string>{"--in", (a_place.in / "missing" / "a").string()};
             }},
        Case{"OnlyFilesNoReaderTakes",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 writeText(a_place.in / "notes.md", "notes\n");
                 writeText(a_place.in / "ta01.txt", "a text file that is no Taillard instance\n");
                 a_subject = quotedPath(a_place.in);
                 a_reason = "No input file: no reader takes any of the 2 file(s) found";
                 return std::vector<std::string>{"--in", a_place.in.string()};
             }},
        // Each parameter set walks the input again; each file counts once.
        Case{"OnlyFilesNoReaderTakesUnderTwoParameterSets",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 writeText(a_place.in / "notes.md", "notes\n");
                 writeText(a_place.in / "b.png", "");
                 fs::path const parameters = a_place.directory.path() / "parameters";
                 fs::create_directories(parameters);
                 saveParameters(parameters / "a.parameters.xml");
                 saveParameters(parameters / "b.parameters.xml");
                 a_subject = quotedPath(a_place.in);
                 a_reason = "No input file: no reader takes any of the 2 file(s) found";
                 return std::vector<std::string>{"--in", a_place.in.string(), "-p", parameters.string()};
             }},
        Case{"EmptyCollectionFile",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 writeText(a_place.in / "jobshop.txt", "");
                 a_subject = quotedPath(a_place.in / "jobshop.txt");
                 a_reason = NO_REQUEST;
                 return std::vector<std::string>{"--in", a_place.in.string()};
             }},
        Case{"CollectionFileCutAfterItsHeader",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 std::string const text = readText(fs::path(TEST_DATA_DIR) / "tree" / "orlib" / "jobshop.txt");
                 writeText(a_place.in / "jobshop.txt", text.substr(0, text.find('\n') + 1));
                 a_subject = quotedPath(a_place.in / "jobshop.txt");
                 a_reason = NO_REQUEST;
                 return std::vector<std::string>{"--in", a_place.in.string()};
             }},
        // A limit of 0 ends the request before any construction completes.
        Case{"RequestWithoutAStoredResult",
             [](Place const& a_place, std::string& a_subject, std::string& a_reason) {
                 fs::copy_file(A_FJS, a_place.in / "a.fjs");
                 a_subject = quotedPath(a_place.in / "a.fjs");
                 a_reason = "No result written: no construction completed within 0 ms";
                 return std::vector<std::string>{"--in", a_place.in.string(), "--maxTime", "0"};
             }}),
    [](auto const& a_info) { return a_info.param.name; });

// The failures above are the only ones: the walk from "/" reports nothing of /proc.
TEST(DorvanNothingDoneWalk, APrefixBelowTheRootEntersNoOtherFolder) {
    Place const place;
    RunResult const result = place.run({"--in", "/nonexist"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.find("/proc"), std::string::npos) << result.err;
}

// Files that no reader takes beside one that is scheduled: exit code 0, and
// one line at the end counts them and names the first ten.
TEST(DorvanNothingDoneControl, FilesNoReaderTakesAreCountedInOneLineWithoutFailing) {
    Place const place;
    fs::copy_file(A_FJS, place.in / "a.fjs");
    fs::create_directories(place.in / "notes");
    std::vector<std::string> names;
    for (int k = 0; k < 12; ++k) {
        fs::path const file = place.in / "notes" / ("n" + std::to_string(k) + ".md");
        writeText(file, "notes\n");
        names.push_back(quotedPath(file));
    }
    // Each parameter set walks the input again; the files are named once.
    fs::path const second = place.directory.path() / "sets";
    fs::create_directories(second);
    saveParameters(second / "a.parameters.xml");
    saveParameters(second / "b.parameters.xml");
    RunResult const result = place.run({"--in", place.in.string(), "-p", second.string()});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err.find("failed"), std::string::npos) << result.err;
    EXPECT_TRUE(errorRecords(place.log).empty()) << readText(place.log);
    EXPECT_EQ(listFiles(place.out).size(), 2u) << result.err;

    std::string const start = "12 file(s) not read, as no reader takes them: ";
    ASSERT_EQ(countOccurrences(result.err, start), 1u) << result.err;
    std::size_t const begin = result.err.find(start);
    std::string const line = result.err.substr(begin, result.err.find('\n', begin) - begin);
    std::size_t nmbNamed = 0;
    for (std::string const& name : names) {
        EXPECT_LE(countOccurrences(line, name), 1u) << line;
        nmbNamed += countOccurrences(line, name);
    }
    EXPECT_EQ(nmbNamed, 10u) << line;
    EXPECT_EQ(line.substr(line.size() - 11), " and 2 more") << line;
}

}  // namespace
}  // namespace nothingDoneTest
