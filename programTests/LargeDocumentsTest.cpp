// Every program that reads XML documents, given one of gigabytes whose first
// byte no document begins with, refuses it at line 1, column 1 with the
// reason, ends with exit code 1 and writes no result, having read hardly more
// than that byte: its reads of the file from a megabyte on fail through the
// file-call shim, so a program that read the whole file would report the
// failed read instead. So does each program with each large hostile input at
// its fault (a valid start then NUL bytes, an attribute or a comment of a
// gigabyte, a million attributes, 300 MB of blanks then a bad byte, a
// program), holding little: it runs with its address space limited and its
// peak resident memory is measured (not in a build under a sanitizer, whose
// allocator needs far more). The files are sparse: they take no room on disk,
// and the file-call shim reads the holes of the long runs as their byte.
#include <algorithm>
#include <cstdint>
#include <functional>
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
        {"MoveRateBenchParameters", std::string(MOVE_RATE_BENCH) + " --parameters p.parameters.xml --budget 10 req.xml",
         "p.parameters.xml", false},
        {"WorkbenchRunBenchRequest",
         std::string(WORKBENCH_RUN_BENCH) + " --seconds " + seconds + " --instance in/a.request.xml",
         "in/a.request.xml", false},
    };
#ifdef SEARCH_TIME_BENCH
    all.push_back({"SearchTimeBenchParameters",
                   std::string(SEARCH_TIME_BENCH) + " --parameters p.parameters.xml req.xml", "p.parameters.xml",
                   false});
#endif
#ifdef QUALITY_BENCH
    all.push_back({"QualityBenchFab", std::string(QUALITY_BENCH) + " fab", "fab/lots.xml", true});
#endif
    return all;
}

// A large hostile document as written for an entry: where its fault lies (the
// reads from a megabyte after it fail), the fill rule of the run its hole
// reads as, and what the program says at the fault (its whole line, less what
// comes before the place; empty for an input that is read).
struct Written {
    std::uint64_t fault;
    std::string fill;
    std::string said;
};

struct Hostile {
    char const* name;
    std::function<Written(Entry const&, fs::path const&)> write;
};

// The first lines of the document the case directory holds at the path, and
// the place after them, as messages name it: "line L, column 1" or "(L):
// column 1".
std::string firstLines(fs::path const& a_file, std::size_t a_nmb) {
    std::string const text = SiteCopy::read(a_file);
    std::size_t end = 0;
    for (std::size_t i = 0; i < a_nmb; ++i) {
        end = text.find('\n', end) + 1;
    }
    return text.substr(0, end);
}

// "line L, column C: " of an archive or "(L): column C: " of a list, for the
// fault at a_fault on the last line of a_before.
std::string place(Entry const& a_entry, std::string const& a_before, std::uint64_t a_fault) {
    std::size_t const lineFeed = a_before.rfind('\n');
    std::string const line = std::to_string(1 + std::count(a_before.begin(), a_before.end(), '\n'));
    std::string const column = std::to_string(a_fault - (lineFeed == std::string::npos ? 0 : lineFeed + 1) + 1);
    return a_entry.isList ? "(" + line + "): column " + column + ": " : "line " + line + ", column " + column + ": ";
}

std::string const ARCHIVE = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                            "<!DOCTYPE boost_serialization>\n<boost_serialization";
std::string const LIST = "<?xml version=\"1.0\"?>\n<XmlInputLotsList";

std::vector<Hostile> hostileInputs() {
    std::string const unstorable = "the document holds the character U+1, which XML cannot hold";
    std::string const ampersand = "'&' begins no reference (write &amp;)";
    return {
        {"ValidStartThenNuls",
         [](Entry const& a_entry, fs::path const& a_file) {
             std::string const head = firstLines(a_file, 3);
             sparse::write(a_file, head, sparse::LONG_RUN);
             return Written{head.size(), "", place(a_entry, head, head.size()) + "the document holds a NUL byte"};
         }},
        {"LongAttribute",
         [](Entry const& a_entry, fs::path const& a_file) {
             std::string const start =
                 a_entry.isList ? LIST + " Note=\"" : ARCHIVE + " signature=\"serialization::archive\" version=\"";
             sparse::writeWithRun(a_file, start, sparse::LONG_RUN, "\">");
             std::string const fill = sparse::fillRule(a_file.filename().string(), '1', start.size(),
                                                       start.size() + sparse::LONG_RUN);
             if (a_entry.isList) {
                 return Written{start.size() - 6, fill,
                                "Expected Tag XmlInputLot (\"fab/lots.xml\" line 2: attribute Note of "
                                "XmlInputLotsList)"};
             }
             return Written{start.size() + 4096, fill,
                            place(a_entry, start, start.size() + 4096) +
                                "the value of the attribute version is longer than 4096 bytes, more than the "
                                "archive reads"};
         }},
        {"LongComment",
         [unstorable, ampersand](Entry const& a_entry, fs::path const& a_file) {
             std::string const head = firstLines(a_file, 3);
             std::string const start = head + "<!--";
             sparse::writeWithRun(a_file, start, sparse::LONG_RUN, a_entry.isList ? "-->& " : "-->\x01");
             std::uint64_t const fault = start.size() + sparse::LONG_RUN + 3;
             return Written{fault,
                            sparse::fillRule(a_file.filename().string(), 'x', start.size(),
                                             start.size() + sparse::LONG_RUN),
                            place(a_entry, head, fault) + (a_entry.isList ? ampersand : unstorable)};
         }},
        {"MillionAttributes",
         [](Entry const& a_entry, fs::path const& a_file) {
             std::string attributes;
             for (int i = 0; i < 1000000; ++i) {
                 attributes += " a" + std::to_string(i) + "=\"1\"";
             }
             if (!a_entry.isList) {
                 sparse::write(a_file, ARCHIVE + attributes + ">", ARCHIVE.size() + attributes.size() + 1);
                 return Written{ARCHIVE.size() + 1, "",
                                place(a_entry, ARCHIVE, ARCHIVE.size() + 1) +
                                    "the archive knows no attribute 'a0' of <boost_serialization>"};
             }
             // On the first lot, whose line ends with "/>".
             std::string const text = SiteCopy::read(a_file);
             std::string const head = firstLines(a_file, 3);
             std::size_t const end = head.rfind("/>");
             std::size_t const column = end - firstLines(a_file, 2).size() + 2;
             std::string const list = head.substr(0, end) + attributes + text.substr(end);
             sparse::write(a_file, list, list.size());
             return Written{list.size(), "",
                            "Attributes that no XmlInputLot reads left out, 1000000 in the file (\"fab/lots.xml\" "
                            "line 3, column " +
                                std::to_string(column) + ", record 1 XmlInputLot: a0)"};
         }},
        {"LongBlankRunThenABadByte",
         [unstorable, ampersand](Entry const& a_entry, fs::path const& a_file) {
             std::string const head = firstLines(a_file, 3);
             sparse::writeWithRun(a_file, head, sparse::BLANK_RUN, a_entry.isList ? "& " : "\x01");
             std::uint64_t const fault = head.size() + sparse::BLANK_RUN;
             return Written{fault, sparse::fillRule(a_file.filename().string(), ' ', head.size(), fault),
                            place(a_entry, head, fault) + (a_entry.isList ? ampersand : unstorable)};
         }},
        {"Program",
         [](Entry const& a_entry, fs::path const& a_file) {
             fs::remove(a_file);
             fs::copy_file(fs::path(DORVAN), a_file);
             return Written{0, "", place(a_entry, "", 0) + "text outside the root element"};
         }},
    };
}

struct HostileCase {
    Entry entry;
    Hostile input;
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
// that no lot reads is read with one warning.
TEST_P(HostileDocuments, AreRefusedAtTheirFaultHoldingLittle) {
    HostileCase const& c = GetParam();
    SiteCopy const directory(fs::path(), "hostile-documents-");
    programTest::prepare(directory.root());
    fs::copy_file(directory.root() / "params.xml", directory.root() / "p.parameters.xml");
    SiteCopy::write(directory.root() / "site.cfg",
                    SiteCopy::read(directory.root() / "site.cfg") + "SCHEDULER_PARAMETERS_PATH=p.parameters.xml\n");
    Written const written = c.input.write(c.entry, directory.root() / c.entry.path);
    std::string const limited =
        testSupport::INSTRUMENTED_BUILD
            ? c.entry.command
            : "/usr/bin/time -f 'peak %M KiB' prlimit --as=" + std::to_string(ADDRESS_SPACE) + " " + c.entry.command;
    programTest::Run run;
    {
        testSupport::FileCallShim const shim;
        testSupport::FileFailures const failures(
            "read:" + fs::path(c.entry.path).filename().string() + ":EIO:" +
            std::to_string(written.fault + sparse::READ_LIMIT));
        testSupport::ScopedEnvironmentVariable const fill("FILE_CALL_FILL", written.fill.c_str());
        run = programTest::runIn(directory.root(), limited, directory.root());
    }
    bool const isRead = written.said.rfind("Attributes that", 0) == 0;
    EXPECT_EQ(run.exitCode, isRead ? 0 : c.entry.refusedExitCode) << run.err;
    EXPECT_NE(run.err.find(written.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Input/output error"), std::string::npos) << run.err;
    std::smatch peak;
    if (!testSupport::INSTRUMENTED_BUILD && !isRead) {
        ASSERT_TRUE(std::regex_search(run.err, peak, std::regex("peak ([0-9]+) KiB"))) << run.err;
        EXPECT_LT(std::stol(peak[1]), PEAK_KIB) << run.err;
    }
}

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> all;
    for (Entry const& entry : entries()) {
        for (Hostile const& input : hostileInputs()) {
            all.push_back({entry, input});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Programs, HostileDocuments, ::testing::ValuesIn(hostileCases()), [](auto const& a_info) {
    return std::string(a_info.param.entry.name) + a_info.param.input.name;
});

}  // namespace
