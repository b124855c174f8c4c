// Every reader of a Veltrin site's files, the configuration and each kind of
// export, given a file of a gigabyte that no site file can be, stops at its
// first fault and says where it is: the configuration is refused; an export
// whose first line holds the fault is skipped with a warning (a site without
// one of the four kinds it cannot do without is then refused naming the
// file); an export with the fault in a later line is refused, since its rows
// after it cannot be read. The reads of the file from a megabyte past the
// fault on fail through the file-call shim, so a reader that read on would
// report the failed read instead; the site is read under an address-space
// limit, so a reader that held the file would run out of memory; and the
// warnings are no more, and no longer, than those of the unchanged site. The
// files take no room on disk: after their head they hold only NUL bytes, as
// a hole.
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "base/core/Severity.h"
#include "testSupport/inChildWithAddressSpaceLimit.h"
#include "testSupport/FileFailures.h"
#include "testSupport/LogCapture.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/sparseDocuments.h"
#include "zqVeltrinAdapter/SiteTextBuffer.h"
#include "zqVeltrinAdapter/read.h"

namespace {

namespace fs = boost::filesystem;
namespace sparse = testSupport::sparseDocuments;
using testSupport::FileFailures;
using testSupport::SiteCopy;
using zqVeltrinAdapter::SiteTextBuffer;

constexpr std::uint64_t GIGABYTE = std::uint64_t(1) << 30;
// What the reading may add to the address space: far less than any of the
// files, well under 100 MB.
constexpr std::size_t HEADROOM = std::size_t(64) << 20;
// The longest warning or refusal: its quotes of the file are excerpts.
constexpr std::size_t LONGEST_MESSAGE = 1000;

// What a read of the site gave: "read" or the text of the refusal, and the
// warnings.
struct Reading {
    std::string result;
    std::vector<std::string> warnings;
};

// Runs the read in a child process under the limit; its result and warnings
// come back separated by NUL bytes.
Reading readSite() {
    std::string const text = testSupport::inChildWithAddressSpaceLimit(HEADROOM, [] {
        testSupport::LogCapture const records;
        std::string result = "read";
        try {
            zqVeltrinAdapter::read("site.cfg");
        } catch (std::exception const& exception) {
            result = exception.what();
        }
        for (auto const& entry : records.entries()) {
            if (entry.severity == base::log::Severity::warning) {
                result += '\0' + entry.message;
            }
        }
        return result;
    });
    std::vector<std::string> parts(1);
    for (char const character : text) {
        if (character == '\0') {
            parts.emplace_back();
        } else {
            parts.back() += character;
        }
    }
    return Reading{parts.front(), std::vector<std::string>(parts.begin() + 1, parts.end())};
}

struct Reader {
    char const* name;
    char const* file;
    // The refusal of a site without the file's kind, for the kinds a site
    // cannot do without; empty for the configuration and the other kinds.
    char const* noRows;
};

std::vector<Reader> const READERS = {
    {"Configuration", "site.cfg", ""},
    {"Tools", "input/tools.csv", "No input tools found."},
    {"ChangeoverTimes", "input/changeovers.csv", ""},
    {"TransportTimes", "input/transports.csv", ""},
    {"ToolStatus", "input/toolstatus.csv", ""},
    {"Masks", "input/masks.csv", "No input masks found."},
    {"Lots", "input/lots.csv", "No input lots found."},
    {"FrozenLots", "input/frozen.csv", ""},
    {"Processabilities", "input/plan/processabilities.csv", "No input processabilities found."},
    {"ProductionTargets", "input/targets.csv", ""},
};

// Makes the hostile file in place of the fixture's file a_file and returns
// the FileFailures rule that fails reads from a megabyte past its fault on,
// with the line of the fault (in what the file's fixture held, a_nmbLines
// lines) and what the reader says of it.
struct Fault {
    std::string rule;
    unsigned line;
    std::string reason;
};

std::string nulAt(unsigned a_line, std::size_t a_column) {
    return "it holds a NUL byte at line " + std::to_string(a_line) + ", column " + std::to_string(a_column) +
           ", which no text file holds";
}

std::string longLine(unsigned a_line) {
    return "line " + std::to_string(a_line) + " is longer than " + std::to_string(SiteTextBuffer::LONGEST_LINE) +
           " bytes, far longer than any line of a site file";
}

struct Input {
    char const* name;
    std::function<Fault(std::string const& a_file, std::string const& a_fixture, unsigned a_nmbLines)> make;
};

// The test program itself, which the loader maps and no read of it touches.
fs::path thisProgram() { return fs::read_symlink("/proc/self/exe"); }

// The column of the first NUL byte of the test program's ELF header, which
// holds no line end before it.
std::size_t firstNulOfThisProgram() {
    char head[16] = {};
    std::ifstream(thisProgram().string(), std::ios::binary).read(head, sizeof head);
    std::size_t const column = std::string(head, sizeof head).find('\0') + 1;
    EXPECT_EQ(std::string(head, column).find_first_of("\r\n"), std::string::npos);
    return column;
}

std::vector<Input> const INPUTS = {
    {"Nuls",
     [](std::string const& a_file, std::string const&, unsigned) {
         sparse::write(a_file, "", GIGABYTE);
         return Fault{sparse::readLimitRule(a_file), 1, nulAt(1, 1)};
     }},
    {"ValidStartThenNuls",
     [](std::string const& a_file, std::string const& a_fixture, unsigned a_nmbLines) {
         sparse::write(a_file, a_fixture, GIGABYTE);
         return Fault{sparse::readLimitRule(a_file, a_fixture.size()), a_nmbLines + 1, nulAt(a_nmbLines + 1, 1)};
     }},
    {"ALongLine",
     [](std::string const& a_file, std::string const&, unsigned) {
         std::string const head(SiteTextBuffer::LONGEST_LINE + 1, 'x');
         sparse::write(a_file, head, GIGABYTE);
         return Fault{sparse::readLimitRule(a_file, head.size()), 1, longLine(1)};
     }},
    {"ValidStartThenALongLine",
     [](std::string const& a_file, std::string const& a_fixture, unsigned a_nmbLines) {
         std::string const head = a_fixture + std::string(SiteTextBuffer::LONGEST_LINE + 1, ';');
         sparse::write(a_file, head, GIGABYTE);
         return Fault{sparse::readLimitRule(a_file, head.size()), a_nmbLines + 1, longLine(a_nmbLines + 1)};
     }},
    {"Binary",
     [](std::string const& a_file, std::string const&, unsigned) {
         fs::remove(a_file);
         fs::create_symlink(thisProgram(), a_file);
         return Fault{sparse::readLimitRule(thisProgram().filename().string()), 1, nulAt(1, firstNulOfThisProgram())};
     }},
};

struct Case {
    Reader reader;
    Input input;
};

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.reader.name << a_case.input.name; }

class VeltrinLargeInputs : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    SiteCopy const m_site{TEST_DATA_DIR "/site", "veltrin-large-"};
};

TEST_P(VeltrinLargeInputs, StopAtTheirFirstFault) {
    Reader const& reader = GetParam().reader;
    Reading const unchanged = readSite();
    ASSERT_EQ(unchanged.result, "read");
    std::string const fixture = SiteCopy::read(reader.file);
    unsigned const nmbLines = static_cast<unsigned>(std::count(fixture.begin(), fixture.end(), '\n'));
    Fault const fault = GetParam().input.make(reader.file, fixture, nmbLines);

    Reading reading;
    {
        FileFailures const failures(fault.rule);
        reading = readSite();
    }
    std::string const file = '"' + std::string(reader.file) + '"';
    std::string const refusal = "Cannot read " + file + ": " + fault.reason;
    std::string const skipped = "Skipped " + file + ": " + fault.reason + " (file " + file + ", line 1)";
    bool const isExport = fs::path(reader.file).extension() == ".csv";
    if (!isExport || fault.line > 1) {
        EXPECT_EQ(reading.result, refusal);
    } else {
        EXPECT_EQ(std::count(reading.warnings.begin(), reading.warnings.end(), skipped), 1)
            << skipped << "\namong\n"
            << testing::PrintToString(reading.warnings);
        std::string const noRows = reader.noRows;
        if (noRows.empty()) {
            EXPECT_EQ(reading.result, "read");
        } else {
            std::string const why = "; file " + file + " was skipped: " + fault.reason + ")";
            EXPECT_EQ(reading.result.compare(0, noRows.size(), noRows), 0) << reading.result;
            EXPECT_TRUE(reading.result.size() > why.size() &&
                        reading.result.compare(reading.result.size() - why.size(), why.size(), why) == 0)
                << reading.result;
        }
    }
    EXPECT_LE(reading.result.size(), LONGEST_MESSAGE);
    EXPECT_LE(reading.warnings.size(), unchanged.warnings.size() + 1) << testing::PrintToString(reading.warnings);
    for (std::string const& warning : reading.warnings) {
        EXPECT_LE(warning.size(), LONGEST_MESSAGE) << warning.substr(0, LONGEST_MESSAGE);
    }
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (Reader const& reader : READERS) {
        for (Input const& input : INPUTS) {
            all.push_back({reader, input});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(VeltrinReader, VeltrinLargeInputs, ::testing::ValuesIn(cases()), [](auto const& a_info) {
    return std::string(a_info.param.reader.name) + a_info.param.input.name;
});

}  // namespace
