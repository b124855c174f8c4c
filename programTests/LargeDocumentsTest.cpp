// Every program that reads XML documents, given one of gigabytes whose first
// byte no document begins with, refuses it at line 1, column 1 with the
// reason, ends with exit code 1 and writes no result, having read hardly more
// than that byte: its reads of the file from a megabyte on fail through the
// file-call shim, so a program that read the whole file would report the
// failed read instead. The files are sparse: they take no room on disk.
#include <chrono>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/FileFailures.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/sparseDocuments.h"

namespace {

namespace fs = boost::filesystem;
namespace sparse = testSupport::sparseDocuments;
using testSupport::SiteCopy;

struct Reader {
    char const* name;
    std::string command;  // run in the case directory (programTest::prepare)
    char const* path;     // the document, relative to it
    char const* refusal;  // the line before the reason
    char const* notWritten;
};

struct Case {
    Reader reader;
    sparse::BadStart start;
};

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.reader.name << a_case.start.name; }

std::vector<Reader> readers() {
    programTest::CaseCommands const commands;
    std::string const dorvan = commands.dorvan + "--in in --out results";
    return {
        {"DorvanStoredRequest", dorvan, "in/a.request.xml",
         "  \"in/a.request.xml\": Cannot load document: line 1, column 1: ", ""},
        {"DorvanParameters", dorvan + " --parameters params.parameters.xml", "params.parameters.xml",
         "  \"params.parameters.xml\": Cannot load document: line 1, column 1: ", ""},
        {"ZqBenchLots", commands.zq + "--in fab --out response.xml", "fab/lots.xml", "fab/lots.xml(1): column 1: ",
         "response.xml"},
        {"GanttPngRequest", commands.gantt + "req.xml resp.xml pic.png", "req.xml",
         "Cannot load 'req.xml': line 1, column 1: ", "pic.png"},
    };
}

std::vector<Case> cases() { return sparse::withEveryBadStart<Case>(readers()); }

class LargeDocuments : public ::testing::TestWithParam<Case> {};

TEST_P(LargeDocuments, AreRefusedAtTheirFirstByte) {
    Case const& c = GetParam();
    SiteCopy const directory(fs::path(), "large-documents-");
    programTest::prepare(directory.root());
    sparse::write(directory.root() / c.reader.path, c.start.head);
    programTest::Run run;
    auto const start = std::chrono::steady_clock::now();
    {
        testSupport::FileCallShim const shim;
        testSupport::FileFailures const failures(sparse::readLimitRule(c.reader.path));
        run = programTest::runIn(directory.root(), c.reader.command, directory.root());
    }
    // Reading the whole file would take far longer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::string const line = c.reader.refusal + std::string(c.start.reason) + "\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    if (*c.reader.notWritten != '\0') {
        EXPECT_FALSE(fs::exists(directory.root() / c.reader.notWritten));
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, LargeDocuments, ::testing::ValuesIn(cases()), [](auto const& a_info) {
    return std::string(a_info.param.reader.name) + a_info.param.start.name;
});

}  // namespace
