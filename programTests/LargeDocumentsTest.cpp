// Every program that reads XML documents, given one of gigabytes whose first
// byte no document begins with, refuses it at line 1, column 1 with the
// reason, ends with exit code 1 and writes no result, having read hardly more
// than that byte: its reads of the file from a megabyte on fail through the
// file-call shim, so a program that read the whole file would report the
// failed read instead. So does each program with each large hostile input at
// its fault (testSupport::hostileDocuments: a valid start then NUL bytes, an
// attribute or a comment of a gigabyte, a million attributes, 300 MB of
// blanks then a bad byte, a program; inside the elements a CDATA section, a
// text and a number of a gigabyte), holding little: it runs with its
// address space limited and its peak resident memory is measured (not in a
// build under a sanitizer, whose allocator needs far more). The files are
// sparse: they take no room on disk, and the file-call shim reads the holes
// of the long runs as their byte.
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "CaseDirectory.h"
#include "ProgramRun.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/FileFailures.h"
#include "testSupport/ScopedEnvironmentVariable.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/hostileDocuments.h"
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
    {
        testSupport::FileCallShim const shim;
        testSupport::FileFailures const failures(sparse::readLimitRule(c.reader.path));
        run = programTest::runIn(directory.root(), c.reader.command, directory.root());
    }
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

// ---- large hostile inputs ----

// A program's way into XML: the command that reads the document at the path,
// whether the document is a ZQ list (or an archive), and the exit code of a
// refusal (the Veltrin runner goes on without its parameter file).
struct Entry {
    char const* name;
    std::string command;
    char const* path;
    bool isList;
    int refusedExitCode = 1;
};

std::vector<Entry> entries() {
    programTest::CaseCommands const commands;
    std::string const seconds = testSupport::scheduleTime(1);
    std::vector<Entry> all = {
        {"DorvanStoredRequest", commands.dorvan + "--in in --out results", "in/a.request.xml", false},
        {"DorvanParameters", commands.dorvan + "--in in --out results --parameters p.parameters.xml",
         "p.parameters.xml", false},
        {"ZqBenchLots", commands.zq + "--in fab --out response.xml", "fab/lots.xml", true},
        {"ZqBenchParameters", commands.zq + "--in fab --parameters p.parameters.xml", "p.parameters.xml", false},
        {"GanttPngRequest", commands.gantt + "req.xml resp.xml pic.png", "req.xml", false},
        {"GanttPngResponse", commands.gantt + "req.xml resp.xml pic.png", "resp.xml", false},
        {"RunnerSiteParameters", commands.runner + "site.cfg", "p.parameters.xml", false, 0},
        {"VeltrinBenchParameters", commands.veltrin + "--in site.cfg --parameters p.parameters.xml",
         "p.parameters.xml", false},
        {"RunnerBenchParameters", commands.runnerBench + "--in site.cfg --parameters p.parameters.xml",
         "p.parameters.xml", false},
        {"EngineBenchRequest", std::string(ENGINE_BENCH) + " --file in/a.request.xml", "in/a.request.xml", false},
        {"MoveRateBenchParameters",
         std::string(MOVE_RATE_BENCH) + " --parameters p.parameters.xml --budget 10 in/a.request.xml",
         "p.parameters.xml", false},
        {"WorkbenchRunBenchRequest",
         std::string(WORKBENCH_RUN_BENCH) + " --seconds " + seconds + " --instance in/a.request.xml",
         "in/a.request.xml", false},
    };
#ifdef SEARCH_TIME_BENCH
    all.push_back({"SearchTimeBenchParameters",
                   std::string(SEARCH_TIME_BENCH) +
                       " --checkpoints 0.2 --seeds 1 --parameters p.parameters.xml in/a.request.xml",
                   "p.parameters.xml",
                   false});
#endif
#ifdef QUALITY_BENCH
    all.push_back({"QualityBenchFab", std::string(QUALITY_BENCH) + " fab", "fab/lots.xml", true});
#endif
    return all;
}

namespace hostile = testSupport::hostileDocuments;

struct HostileCase {
    Entry entry;
    hostile::Hostile input;
};

void PrintTo(HostileCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.entry.name << a_case.input.name; }

// The address space each program may take, far more than it needs for the
// case directory's documents and far less than the inputs' runs.
constexpr std::uint64_t ADDRESS_SPACE = std::uint64_t(512) << 20;
// The most resident memory a refusal may take.
constexpr long PEAK_KIB = 100 * 1024;

class HostileDocuments : public ::testing::TestWithParam<HostileCase> {};

// The program refuses the document at its fault with exit code 1, having
// read hardly further and holding little; a lot with a million attributes
// that no lot reads is read with one warning, and a document with a gigabyte
// of blanks between its elements, or a ZQ list with a gigabyte of text that
// no lot reads, is read, holding little too.
TEST_P(HostileDocuments, AreRefusedAtTheirFaultHoldingLittle) {
    HostileCase const& c = GetParam();
    SiteCopy const directory(fs::path(), "hostile-documents-");
    programTest::prepare(directory.root());
    fs::copy_file(directory.root() / "params.xml", directory.root() / "p.parameters.xml");
    SiteCopy::write(directory.root() / "site.cfg",
                    SiteCopy::read(directory.root() / "site.cfg") + "SCHEDULER_PARAMETERS_PATH=p.parameters.xml\n");
    hostile::Written const written = c.input.write(directory.root() / c.entry.path, c.entry.isList);
    std::string const limited =
        testSupport::INSTRUMENTED_BUILD
            ? c.entry.command
            : "/usr/bin/time -f 'peak %M KiB' prlimit --as=" + std::to_string(ADDRESS_SPACE) + " " + c.entry.command;
    programTest::Run run;
    {
        testSupport::FileCallShim const shim;
        testSupport::FileFailures const failures(
            hostile::readLimitRule(fs::path(c.entry.path).filename().string(), written));
        testSupport::ScopedEnvironmentVariable const fill("FILE_CALL_FILL", written.fill.c_str());
        run = programTest::runIn(directory.root(), limited, directory.root());
    }
    EXPECT_EQ(run.exitCode, written.isRead ? 0 : c.entry.refusedExitCode) << run.err;
    EXPECT_TRUE(hostile::says(run.err, hostile::naming(written.said, c.entry.path), written.alsoSaid)) << run.err;
    EXPECT_EQ(run.err.find("Input/output error"), std::string::npos) << run.err;
    std::smatch peak;
    if (!testSupport::INSTRUMENTED_BUILD) {
        ASSERT_TRUE(std::regex_search(run.err, peak, std::regex("peak ([0-9]+) KiB"))) << run.err;
        EXPECT_LT(std::stol(peak[1]), PEAK_KIB) << run.err;
    }
}

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> all;
    for (Entry const& entry : entries()) {
        for (auto const* inputs : {&hostile::all(), &hostile::insideElements()}) {
            for (hostile::Hostile const& input : *inputs) {
                all.push_back({entry, input});
            }
        }
        if (entry.isList) {
            for (hostile::Hostile const& input : hostile::aroundRecords()) {
                all.push_back({entry, input});
            }
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileDocuments, ::testing::ValuesIn(hostileCases()), [](auto const& a_info) {
    return std::string(a_info.param.entry.name) + a_info.param.input.name;
});

}  // namespace
