// Every reader of the registry, given a file of a gigabyte that turns hostile
// after a valid start (NUL bytes, a line of megabytes, a program's binary),
// refuses it at the first byte that no input of its format holds there,
// naming the line: the reads of the file from a megabyte past the hostile
// part on fail through the file-call shim, and the reading runs in a child
// whose address space may grow by 64 MiB at most, so a reader that read on
// or held what it read would report the failed read or the memory it could
// not get instead. The files are sparse: they take no room on disk.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "base/archive/persistence.h"
#include "importer/Collection.h"
#include "importer/LineParser.h"
#include "testSupport/FileFailures.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/inChildWithAddressSpaceLimit.h"
#include "testSupport/sparseDocuments.h"

namespace importer::test {
namespace {

namespace fs = boost::filesystem;
namespace sparse = testSupport::sparseDocuments;
using testSupport::FileFailures;

constexpr std::uint64_t SIZE = std::uint64_t(1) << 30;
constexpr std::size_t HEADROOM = std::size_t(64) << 20;

struct Reader {
    char const* name;
    char const* fixture;  // below data/; empty: a stored request made by the test
    char const* fileName;
    std::size_t nmbWholeLines;  // of the fixture, before the hostile part
    bool byFirstLine;           // the reader takes its files by their first line
};

enum class Hostile {
    NulsAfterAValidStart,
    ALineOfMegabytes,  // of "1 1 1 ...", which every format could read as far as it goes
    AProgramBinary,
};

struct Case {
    Reader reader;
    Hostile hostile;
};

char const* nameOf(Hostile a_hostile) {
    switch (a_hostile) {
        case Hostile::NulsAfterAValidStart:
            return "NulsAfterAValidStart";
        case Hostile::ALineOfMegabytes:
            return "ALineOfMegabytes";
        case Hostile::AProgramBinary:
            return "AProgramBinary";
    }
    return "";
}

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.reader.name << nameOf(a_case.hostile); }

std::vector<Reader> const READERS = {
    {"BruckerThiele", "bruckerthiele/two-jobs.dat", "shop.dat", 2, true},
    {"CJS", "cjs/three-jobs.cjs.input", "shop.cjs.input", 3, false},
    {"FJS", "real/mk01.fjs", "shop.fjs", 4, false},
    {"JobShop", "jobshop-crlf/jobshop.txt", "jobshop.txt", 6, false},
    {"JSTL", "registry/two-jobs.jstl", "shop.jstl", 4, false},
    {"Mason", "mason/two-jobs.dat", "shop.dat", 8, true},
    {"Moench", "moench/test_data_100.txt", "test_data_100.txt", 2, true},
    {"Request", "", "shop.request.xml", 5, false},
    {"Seq", "seq/masks.seq.input", "shop.seq.input", 5, false},
    {"Taillard", "real/ta01.txt", "ta01.txt", 5, true},
    {"Uzsoy", "registry/one-job.sch", "shop.sch", 2, false},
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (Reader const& reader : READERS) {
        for (Hostile const hostile : {Hostile::NulsAfterAValidStart, Hostile::ALineOfMegabytes, Hostile::AProgramBinary}) {
            // A stored request is XML, whose readers have no line limit.
            if (std::string(reader.name) != "Request" || hostile != Hostile::ALineOfMegabytes) {
                all.push_back({reader, hostile});
            }
        }
    }
    return all;
}

std::string fixtureText(Reader const& a_reader) {
    if (*a_reader.fixture != '\0') {
        return testSupport::SiteCopy::read(dataPath(a_reader.fixture));
    }
    std::ostringstream text;
    base::persistence::saveToStream(Collection::instance().getRequests(dataPath("real/ta01.txt")).at(0), text);
    return text.str();
}

// The fixture's first whole lines.
std::string wholeLines(std::string const& a_text, std::size_t a_nmbLines) {
    std::string::size_type end = 0;
    for (std::size_t line = 0; line < a_nmbLines; ++line) {
        end = a_text.find('\n', end) + 1;
    }
    return a_text.substr(0, end);
}

// The head of the file, before its hole, and the refusal that the registry
// gives for the file ("" where it may also be left untaken).
struct Input {
    std::string head;
    std::string refusal;
};

Input inputOf(Case const& a_case) {
    Reader const& reader = a_case.reader;
    bool const isDocument = std::string(reader.name) == "Request";
    std::string const text = fixtureText(reader);
    std::string const start = wholeLines(text, reader.nmbWholeLines);
    std::string const line = std::to_string(reader.nmbWholeLines + 1);
    switch (a_case.hostile) {
        case Hostile::NulsAfterAValidStart: {
            // The next line begun, up to its third character.
            std::string::size_type const nmbBegun =
                std::min<std::string::size_type>(3, text.find_first_of("\r\n", start.size()) - start.size());
            std::string const column = std::to_string(nmbBegun + 1);
            return {text.substr(0, start.size() + nmbBegun),
                    isDocument ? "Cannot load document: line " + line + ", column " + column + ": " +
                                     sparse::badStarts().front().reason
                               : "Error in line " + line + ": a NUL byte at column " + column +
                                     ", which no text file holds"};
        }
        case Hostile::ALineOfMegabytes: {
            std::string longLine;
            while (longLine.size() < MAX_LINE_LENGTH + 64 * 1024) {
                longLine += "1 ";
            }
            std::string beginning;
            while (beginning.size() < 64) {
                beginning += "1 ";
            }
            return {start + longLine, "Error in line " + line + ": the line is longer than " +
                                          std::to_string(MAX_LINE_LENGTH) +
                                          " bytes, the most a line may hold; it begins '" + beginning + "...'"};
        }
        case Hostile::AProgramBinary: {
            std::string binary = testSupport::SiteCopy::read("/proc/self/exe");
            binary.resize(std::min<std::size_t>(binary.size(), 1 << 20));
            // An ELF file begins with its magic, class and the like, one of
            // which is a NUL within its first line.
            std::string::size_type const nul = binary.find('\0');
            EXPECT_EQ(std::string::npos, binary.substr(0, nul).find_first_of("\r\n"));
            return {binary, isDocument ? "Cannot load document: line 1, column 1: "
                                       : "Error in line 1: a NUL byte at column " + std::to_string(nul + 1) +
                                             ", which no text file holds"};
        }
    }
    return {};
}

class LargeInstances : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    testSupport::TemporaryDirectory const m_directory{"large-instances-"};
};

TEST_P(LargeInstances, AreRefusedAtTheirFirstHostileByte) {
    Case const& c = GetParam();
    Input const input = inputOf(c);
    fs::path const file = m_directory.path() / c.reader.name / c.reader.fileName;
    fs::create_directories(file.parent_path());
    sparse::write(file, input.head, SIZE);

    std::string const outcome = [&] {
        FileFailures const failures(sparse::readLimitRule(file.string(), input.head.size()));
        return testSupport::inChildWithAddressSpaceLimit(HEADROOM, [&file]() -> std::string {
            if (!Collection::instance().takes(file)) {
                return "not taken";
            }
            return std::to_string(Collection::instance().getRequests(file).size()) + " requests";
        });
    }();
    if (c.hostile == Hostile::AProgramBinary) {
        // Taken by its name, or by a first line that the binary may hold.
        if (c.reader.byFirstLine && outcome == "not taken") {
            return;
        }
        EXPECT_EQ(0u, outcome.rfind(input.refusal, 0)) << outcome;
    } else {
        EXPECT_EQ(input.refusal, outcome);
    }
}

INSTANTIATE_TEST_SUITE_P(Importer, LargeInstances, ::testing::ValuesIn(cases()), [](auto const& a_info) {
    return std::string(a_info.param.reader.name) + nameOf(a_info.param.hostile);
});

}  // namespace
}  // namespace importer::test
