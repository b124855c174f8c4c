// Every reader of the registry tells a file that cannot be opened or read
// from an empty one and from one of another kind: the first is refused with
// the system's reason, whatever the reader made of the bytes it got; the
// others are not taken, or refused by the reader. The calls fail through the
// file-call shim, as for a user without rights (root, who runs the tests,
// reads every file). A stored request of gigabytes is refused at its first
// fault, read hardly further.
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "base/archive/persistence.h"
#include "base/core/Exception.h"
#include "importer/Collection.h"
#include "testSupport/FileFailures.h"
#include "testSupport/SiteCopy.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/sparseDocuments.h"

namespace importer::test {
namespace {

namespace fs = boost::filesystem;
using testSupport::FileFailures;

// What the registry makes of a file that can be read but is no instance of
// the reader's format.
enum class Outcome {
    NotTaken,  // no reader takes it (its name or first line does not fit)
    Refused,   // the reader refuses it, naming what it missed
    NoRequest  // taken, but it holds no instance
};

struct Reader {
    char const* name;
    char const* fixture;  // below data/; empty: a stored request made by the test
    char const* fileName;
    Outcome empty;
    Outcome foreign;  // a file of notes under the reader's file name
};

void PrintTo(Reader const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::vector<Reader> const READERS = {
    {"BruckerThiele", "bruckerthiele/two-jobs.dat", "shop.dat", Outcome::NotTaken, Outcome::NotTaken},
    {"CJS", "cjs/three-jobs.cjs.input", "shop.cjs.input", Outcome::Refused, Outcome::Refused},
    {"FJS", "real/mk01.fjs", "shop.fjs", Outcome::Refused, Outcome::Refused},
    {"JobShop", "jobshop-crlf/jobshop.txt", "jobshop.txt", Outcome::NoRequest, Outcome::NoRequest},
    {"JSTL", "registry/two-jobs.jstl", "shop.jstl", Outcome::Refused, Outcome::Refused},
    {"Mason", "mason/two-jobs.dat", "shop.dat", Outcome::NotTaken, Outcome::NotTaken},
    {"Moench", "moench/test_data_100.txt", "test_data_100.txt", Outcome::NotTaken, Outcome::NotTaken},
    {"Request", "", "shop.request.xml", Outcome::Refused, Outcome::Refused},
    {"Seq", "seq/masks.seq.input", "shop.seq.input", Outcome::Refused, Outcome::Refused},
    {"Taillard", "real/ta01.txt", "ta01.txt", Outcome::NotTaken, Outcome::NotTaken},
    {"Uzsoy", "registry/one-job.sch", "shop.sch", Outcome::Refused, Outcome::Refused},
};

// A stored request, as the programs write them.
std::string storedRequest() {
    std::vector<scheduler::Request> const requests = Collection::instance().getRequests(dataPath("real/ta01.txt"));
    std::ostringstream text;
    base::persistence::saveToStream(requests.at(0), text);
    return text.str();
}

std::string fixtureText(Reader const& a_reader) {
    return *a_reader.fixture == '\0' ? storedRequest() : testSupport::SiteCopy::read(dataPath(a_reader.fixture));
}

// What the registry does with the file: its requests, or the text it raises.
struct Result {
    bool taken = false;
    std::size_t nmbRequests = 0;
    std::string refusal;
};

Result readWithRegistry(fs::path const& a_file) {
    Result result;
    try {
        result.taken = Collection::instance().takes(a_file);
    } catch (std::exception const& exception) {
        result.refusal = exception.what();
        return result;
    }
    try {
        result.nmbRequests = Collection::instance().getRequests(a_file).size();
    } catch (std::exception const& exception) {
        result.refusal = exception.what();
    }
    return result;
}

class ReaderFileFailures : public ::testing::TestWithParam<Reader> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    // The reader's file in a folder of its own, whose path the rules name.
    fs::path write(std::string const& a_text) {
        fs::path const file = m_directory.path() / GetParam().name / GetParam().fileName;
        fs::create_directories(file.parent_path());
        testSupport::SiteCopy::write(file, a_text);
        return file;
    }
    static std::string quoted(fs::path const& a_path) { return "\"" + a_path.string() + "\""; }

    testSupport::TemporaryDirectory const m_directory{"reader-failures-"};
};

TEST_P(ReaderFileFailures, AFileThatCannotBeOpenedIsRefusedWithTheReason) {
    std::string const text = fixtureText(GetParam());
    fs::path const file = write(text);
    ASSERT_GT(readWithRegistry(file).nmbRequests, 0u) << "the fixture is an instance";

    FileFailures const failures("open:" + file.string() + ":EACCES");
    Result const result = readWithRegistry(file);
    EXPECT_EQ("Cannot open " + quoted(file) + ": Permission denied", result.refusal);
    EXPECT_EQ(0u, result.nmbRequests);
}

TEST_P(ReaderFileFailures, AFileThatCannotBeReadIsRefusedWithTheReason) {
    std::string const text = fixtureText(GetParam());
    fs::path const file = write(text);
    std::string const refusal = "Cannot read " + quoted(file) + ": Input/output error";
    // From its first byte on, and once every byte has arrived.
    for (std::size_t const from : {std::size_t{0}, text.size()}) {
        SCOPED_TRACE(from);
        FileFailures const failures("read:" + file.string() + ":EIO:" + std::to_string(from));
        Result const result = readWithRegistry(file);
        EXPECT_EQ(refusal, result.refusal);
        EXPECT_EQ(0u, result.nmbRequests);
    }
}

void expectOutcome(Outcome a_outcome, Result const& a_result) {
    // Never told as a file that cannot be read.
    EXPECT_EQ(std::string::npos, a_result.refusal.find("Cannot open")) << a_result.refusal;
    EXPECT_EQ(std::string::npos, a_result.refusal.find("Cannot read")) << a_result.refusal;
    EXPECT_EQ(0u, a_result.nmbRequests);
    switch (a_outcome) {
        case Outcome::NotTaken:
            EXPECT_FALSE(a_result.taken);
            EXPECT_EQ("", a_result.refusal);
            break;
        case Outcome::Refused:
            EXPECT_TRUE(a_result.taken);
            EXPECT_NE("", a_result.refusal);
            break;
        case Outcome::NoRequest:
            EXPECT_TRUE(a_result.taken);
            EXPECT_EQ("", a_result.refusal);
            break;
    }
}

TEST_P(ReaderFileFailures, AnEmptyFileIsNoFileThatCannotBeRead) {
    expectOutcome(GetParam().empty, readWithRegistry(write("")));
}

TEST_P(ReaderFileFailures, AFileOfAnotherKindIsNoFileThatCannotBeRead) {
    expectOutcome(GetParam().foreign, readWithRegistry(write("Notes of the planners' meeting\nnothing to schedule\n")));
}

INSTANTIATE_TEST_SUITE_P(Importer, ReaderFileFailures, ::testing::ValuesIn(READERS),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

// A file of many instances whose disk fails in its middle gives none of them,
// not those before the failure.
TEST(ReaderFileFailure, AReadErrorInTheMiddleGivesNoRequests) {
    ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded";
    testSupport::TemporaryDirectory const directory("reader-failures-");
    std::string const instance = testSupport::SiteCopy::read(dataPath("real/ta01.txt"));
    std::string text;
    while (text.size() < 256 * 1024) {
        text += instance;
    }
    fs::path const file = directory.path() / "many.txt";
    testSupport::SiteCopy::write(file, text);
    std::size_t const nmbInstances = Collection::instance().getRequests(file).size();
    ASSERT_GT(nmbInstances, 100u);

    FileFailures const failures("read:many.txt:EIO:" + std::to_string(text.size() / 2));
    EXPECT_EQ("Cannot read \"" + file.string() + "\": Input/output error",
              messageOf<base::Exception>([&] { Collection::instance().getRequests(file); }));
}

namespace sparse = testSupport::sparseDocuments;

class LargeStoredRequest : public ::testing::TestWithParam<sparse::BadStart> {};

// A stored request of gigabytes is refused at its first byte, read hardly
// further: the reads from a megabyte on fail, and the refusal comes within
// seconds, where reading the whole file would take far longer.
TEST_P(LargeStoredRequest, IsRefusedAtItsFirstByte) {
    ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded";
    testSupport::TemporaryDirectory const directory("reader-large-");
    fs::path const file = directory.path() / "large.request.xml";
    sparse::write(file, GetParam().head);
    FileFailures const failures(sparse::readLimitRule("large.request.xml"));
    auto const start = std::chrono::steady_clock::now();
    EXPECT_EQ(std::string("Cannot load document: line 1, column 1: ") + GetParam().reason,
              messageOf<base::Exception>([&] { Collection::instance().getRequests(file); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(Importer, LargeStoredRequest, ::testing::ValuesIn(sparse::badStarts()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace importer::test
