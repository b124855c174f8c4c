/*
 * Checks what StoringCallbacks does with the responses an engine reports: which ones it keeps,
 * which ones reach a file, what the file is called and how a failed write shows. The writing tests
 * parse real command line options, build the callbacks on a base path, pass made-up responses to
 * set and then look at the files. Writes may still be pending when set returns, so the counts and
 * files are read only after waitForWrites or after the callbacks are destroyed. Other tests ask
 * only for the decisions on time, limit and interruption.
 */
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/archive/persistence.h"
#include "dorvan/Arguments.h"
#include "base/run/Interruption.h"
#include "dorvan/StoringCallbacks.h"
#include "dorvan/Summary.h"

using dorvan::Arguments;
using dorvan::StoringCallbacks;
using dorvan::Summary;

namespace {

using namespace dorvanTest;
using scheduler::ResponseType;

// Holds the directories and the request that the tests share, and builds arguments and responses
// for them. Locals of a test body are destroyed before these members, so the callbacks and the
// directory lock are gone before the directories are.
class StoringCallbacksTest : public ::testing::Test {
protected:
    // Arguments lock their output directory: two alive at once need two.
    std::unique_ptr<Arguments> makeArguments(std::vector<std::string> a_options,
                                             TemporaryDirectory const* a_out = nullptr) {
        std::vector<std::string> words{"dorvan", "--in", "x", "--out", (a_out ? *a_out : m_out).path().string()};
        words.insert(words.end(), a_options.begin(), a_options.end());
        std::vector<char const*> values;
        // The pointers refer to the strings in words, so words has to be complete before this
        // loop: a later insertion could move the strings and leave the pointers dangling.
        for (std::string const& word : words) {
            values.push_back(word.c_str());
        }
        return std::make_unique<Arguments>(static_cast<int>(values.size()), values.data());
    }

    // A response of a complete schedule, as the engine reports once a
    // construction completed.
    static scheduler::Response response(ResponseType a_type, unsigned a_nmbEvaluatedMoves) {
        scheduler::Response result;
        result.m_type = a_type;
        // The tests use this number as a tag: it tells after loading which reported response the
        // statistics in a file came from.
        result.m_statistics.m_nmbEvaluatedMoves = a_nmbEvaluatedMoves;
        result.m_statistics.m_nmbConstructedSolutions = 1;
        return result;
    }
    // An improvement of a partial schedule before any construction completed,
    // as the engine reports it: typed Incomplete, with the jobs placed so far.
    static scheduler::Response partialResponse(unsigned a_nmbEvaluatedMoves) {
        scheduler::Response result = response(ResponseType::Incomplete, a_nmbEvaluatedMoves);
        result.m_statistics.m_nmbConstructedSolutions = 0;
        result.m_statistics.m_nmbImprovements = 1;
        result.m_jobs.resize(2);
        return result;
    }

    // Loads what lies in m_results, and fails the test for a file that is no response, such as a
    // summary. The responses come in the order of the file names, which need not be the order of
    // the calls to set.
    std::vector<scheduler::Response> loadResponses() const {
        std::vector<scheduler::Response> responses;
        for (std::string const& name : listFiles(m_results.path())) {
            EXPECT_NE(name.find(".response.xml"), std::string::npos) << name;
            boost::filesystem::ifstream file(m_results.path() / name, std::ios::binary);
            scheduler::Response loaded;
            base::persistence::loadFromStream(file, loaded);
            responses.push_back(loaded);
        }
        return responses;
    }

    // The arguments lock m_out, while the files go to m_results, because the tests give the
    // callbacks their base path directly.
    TemporaryDirectory m_out;
    TemporaryDirectory m_results;
    scheduler::Request m_request;
};

TEST_F(StoringCallbacksTest, UpdatesAreLetThroughOncePerPeriod) {
    // The largest 32-bit number of milliseconds is about 49.7 days, so no update falls due during
    // the test.
    auto const arguments = makeArguments({"-u", "4294967295"});
    StoringCallbacks const never(m_request, m_results.path() / "r", *arguments);
    EXPECT_FALSE(never.shouldEmit(ResponseType::Updated));
    // These types do not wait for the period; an engine's first, better and last schedules pass at
    // once.
    for (ResponseType type : {ResponseType::Initial, ResponseType::Improved, ResponseType::Final}) {
        EXPECT_TRUE(never.shouldEmit(type)) << type;
    }
    for (ResponseType type : {ResponseType::Incomplete, ResponseType::Intermediate}) {
        EXPECT_FALSE(never.shouldEmit(type)) << type;
    }

    TemporaryDirectory const otherOut;
    auto const shortPeriod = makeArguments({"-u", "200"}, &otherOut);
    StoringCallbacks const periodic(m_request, m_results.path() / "r", *shortPeriod);
    EXPECT_FALSE(periodic.shouldEmit(ResponseType::Updated));
    // The period runs from the construction of the callbacks, and 250 ms is past the first mark at
    // 200 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // Asking is not a mere query: a positive answer for an update uses up the period, although the
    // method is const.
    EXPECT_TRUE(periodic.shouldEmit(ResponseType::Updated));
    // The mark moved by one period (to 200 ms); the next is due at 400 ms.
    EXPECT_FALSE(periodic.shouldEmit(ResponseType::Updated));
}

TEST_F(StoringCallbacksTest, TimeLimitOfZeroStopsAtOnce) {
    auto const arguments = makeArguments({"-m", "0"});
    StoringCallbacks const callbacks(m_request, m_results.path() / "r", *arguments);
    // No time has to pass first: with a limit of zero even the first question is answered with no.
    EXPECT_FALSE(callbacks.shouldContinueComputation());
}

TEST_F(StoringCallbacksTest, AnInterruptionStopsTheComputation) {
    auto const arguments = makeArguments({"-m", "100000"});
    StoringCallbacks const callbacks(m_request, m_results.path() / "r", *arguments);
    EXPECT_TRUE(callbacks.shouldContinueComputation());
    // The request is static state of the process, not of these callbacks, and they see it at their
    // next question.
    base::Interruption::request(SIGTERM);
    EXPECT_FALSE(callbacks.shouldContinueComputation());
    // 128 plus the signal number, which is 15 for SIGTERM.
    EXPECT_EQ(base::Interruption::getExitCode(base::Interruption::getSignal()), 143);
    // Without the reset the interruption would stay set for later tests in the same process.
    base::Interruption::reset();
    EXPECT_TRUE(callbacks.shouldContinueComputation());
}

TEST_F(StoringCallbacksTest, WritesTheKeptBestWithTheNewestStatisticsAndNeverOverwrites) {
    // A period of 0 makes each update due, and -r has the initial response written too.
    auto const arguments = makeArguments({"-r", "-u", "0"});
    {
        StoringCallbacks callbacks(m_request, m_results.path() / "r", *arguments);
        callbacks.set(response(ResponseType::Initial, 1));
        // Kept but not written at once: five calls give four files. The updates that follow write
        // this response, still typed Improved, with their own newer statistics, so the tags 3 and
        // 4 appear and 2 does not.
        callbacks.set(response(ResponseType::Improved, 2));
        callbacks.set(response(ResponseType::Updated, 3));
        callbacks.set(response(ResponseType::Updated, 4));
        callbacks.set(response(ResponseType::Final, 5));
        callbacks.waitForWrites();
        EXPECT_EQ(callbacks.getNmbWrittenFiles(), 4u);
        EXPECT_TRUE(callbacks.getFailedWrites().empty());
    }
    // Several writes fall into one millisecond; each must keep a file of its own.
    std::vector<scheduler::Response> const responses = loadResponses();
    ASSERT_EQ(responses.size(), 4u);
    // A multiset compares without regard to the file order and would still show a response that
    // was stored twice.
    std::multiset<std::pair<ResponseType, unsigned>> stored;
    for (scheduler::Response const& loaded : responses) {
        stored.emplace(loaded.m_type, loaded.m_statistics.m_nmbEvaluatedMoves);
    }
    std::multiset<std::pair<ResponseType, unsigned>> const expected{
        {ResponseType::Initial, 1}, {ResponseType::Improved, 3}, {ResponseType::Improved, 4}, {ResponseType::Final, 5}};
    EXPECT_EQ(stored, expected);
    for (std::string const& name : listFiles(m_results.path())) {
        // rfind with position 0 matches only at the start, so this asks whether the name begins
        // with the base name and an underscore.
        EXPECT_EQ(name.rfind("r_", 0), 0u) << name;
    }
}

// Before the first complete schedule nothing is kept, so neither the reports
// of partial schedules nor an update write anything, also with every switch
// that writes; the first schedule is written, and a partial report after it
// neither replaces it nor writes.
TEST_F(StoringCallbacksTest, NothingIsWrittenBeforeAScheduleIsKept) {
    for (std::vector<std::string> const& options :
         {std::vector<std::string>{"-r", "-u", "0"}, std::vector<std::string>{"-r", "-u", "0", "-y"}}) {
        TemporaryDirectory const out;
        TemporaryDirectory const results;
        auto const arguments = makeArguments(options, &out);
        StoringCallbacks callbacks(m_request, results.path() / "r", *arguments);
        callbacks.set(partialResponse(1));
        callbacks.set(partialResponse(2));
        // An update only refreshes the statistics of a kept response. This one even counts a
        // constructed solution, but with nothing kept there is nothing to write.
        scheduler::Response update = response(ResponseType::Updated, 3);
        callbacks.set(std::move(update));
        callbacks.waitForWrites();
        EXPECT_EQ(callbacks.getNmbWrittenFiles(), 0u);
        EXPECT_TRUE(listFiles(results.path()).empty());

        callbacks.set(response(ResponseType::Initial, 4));
        callbacks.set(partialResponse(5));
        callbacks.set(response(ResponseType::Final, 6));
        callbacks.waitForWrites();
        // The files are for the responses tagged 4 and 6; the partial one tagged 5 adds none.
        EXPECT_EQ(callbacks.getNmbWrittenFiles(), 2u);
        EXPECT_EQ(listFiles(results.path()).size(), 2u);
    }
    // What the final file holds: the schedule, never a partial one.
    auto const arguments = makeArguments({});
    {
        // There is no waitForWrites in this block: the file is read right after it, so the
        // destructor has to finish the pending write.
        StoringCallbacks callbacks(m_request, m_results.path() / "r", *arguments);
        callbacks.set(partialResponse(1));
        scheduler::Response final = response(ResponseType::Final, 2);
        // Three jobs against the two of the partial response, so the size shows which of them was
        // stored.
        final.m_jobs.resize(3);
        callbacks.set(std::move(final));
    }
    std::vector<scheduler::Response> const responses = loadResponses();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_TRUE(responses[0].holdsSchedule());
    EXPECT_EQ(responses[0].m_jobs.size(), 3u);
}

TEST_F(StoringCallbacksTest, FileNameCarriesTheUniversalTimeToTheMillisecond) {
    auto const arguments = makeArguments({});
    StoringCallbacks const callbacks(m_request, "/o/x/a-j2", *arguments);
    // 2020-08-17 15:30:12.345 UTC
    StoringCallbacks::WallClock::time_point const time{std::chrono::milliseconds(1597678212345LL)};
    EXPECT_EQ(callbacks.getResultFileName(time).string(), "/o/x/a-j2_2020-08-17T153012.345.response.xml");
    // The optional number goes between the time and the suffix, which keeps names apart that share
    // a millisecond.
    EXPECT_EQ(callbacks.getResultFileName(time, 3).string(), "/o/x/a-j2_2020-08-17T153012.345-3.response.xml");
}

TEST_F(StoringCallbacksTest, InitialIsKeptButNotWrittenUnlessAsked) {
    auto const arguments = makeArguments({});
    StoringCallbacks callbacks(m_request, m_results.path() / "r", *arguments);
    // Without -r the initial response leaves no file; with it, the same call writes one.
    callbacks.set(response(ResponseType::Initial, 1));
    callbacks.waitForWrites();
    EXPECT_EQ(callbacks.getNmbWrittenFiles(), 0u);
    EXPECT_TRUE(listFiles(m_results.path()).empty());
}

TEST_F(StoringCallbacksTest, SummariesHoldTheRequestSideAndTheRating) {
    auto const arguments = makeArguments({"-y"});
    // Set before the callbacks are built, so that they receive the finished request.
    m_request.m_identifier = "ft06";
    m_request.m_parameters.m_randomSeed = 77;
    {
        StoringCallbacks callbacks(m_request, m_results.path() / "r", *arguments);
        callbacks.set(response(ResponseType::Final, 9));
    }
    std::set<std::string> const files = listFiles(m_results.path());
    ASSERT_EQ(files.size(), 1u);
    std::string const name = *files.begin();
    EXPECT_NE(name.find(".summary.xml"), std::string::npos);
    std::string const text = readText(m_results.path() / name);
    std::vector<std::string> const order{"<Summary", "<requestIdentifier>ft06<", "<parameters", "<objectiveFunction",
                                         "<responseType>6<", "<indicators", "<utopiaIndicators", "<statistics"};
    // Each search starts where the previous element was found, so the elements must appear in this
    // order and not merely exist.
    std::size_t position = 0;
    for (std::string const& element : order) {
        std::size_t const found = text.find(element, position);
        ASSERT_NE(found, std::string::npos) << element;
        position = found;
    }
    boost::filesystem::ifstream file(m_results.path() / name, std::ios::binary);
    Summary loaded;
    base::persistence::loadFromStream(file, loaded);
    // 77 comes from the request and 9 from the response: one summary file joins both and can be
    // loaded again.
    EXPECT_EQ(loaded.m_parameters.m_randomSeed, 77u);
    EXPECT_EQ(loaded.m_statistics.m_nmbEvaluatedMoves, 9u);
}

// What a stop reports: the best schedule is stored only when the last write
// succeeded; an earlier file does not make a failed last one good.
TEST_F(StoringCallbacksTest, TellsWhetherTheLatestKeptResponseIsStored) {
    // With -r the initial response is a write of its own that succeeds, before the final one is
    // made to fail.
    auto const arguments = makeArguments({"-r"});
    boost::filesystem::path const folder = m_results.path() / "d";
    boost::filesystem::create_directory(folder);
    StoringCallbacks callbacks(m_request, folder / "r", *arguments);
    callbacks.waitForWrites();
    EXPECT_FALSE(callbacks.hasStoredTheLatest()) << "without a write";

    callbacks.set(response(ResponseType::Initial, 1));
    callbacks.waitForWrites();
    EXPECT_TRUE(callbacks.hasStoredTheLatest());

    // The callbacks do not create the folder again, so the next write fails.
    boost::filesystem::remove_all(folder);
    callbacks.set(response(ResponseType::Final, 2));
    callbacks.waitForWrites();
    // The earlier success stays counted beside the failure, which is why the count alone cannot
    // tell whether the latest response is stored.
    EXPECT_EQ(callbacks.getNmbWrittenFiles(), 1u);
    EXPECT_EQ(callbacks.getFailedWrites().size(), 1u);
    EXPECT_FALSE(callbacks.hasStoredTheLatest()) << "the final write failed after the initial one";
}

TEST_F(StoringCallbacksTest, AFailedWriteIsReportedWithItsFileName) {
    auto const arguments = makeArguments({});
    StoringCallbacks callbacks(m_request, m_results.path() / "missing" / "r", *arguments);
    // The parent folder does not exist, yet set does not throw; the failure is recorded and can be
    // read after waitForWrites.
    callbacks.set(response(ResponseType::Final, 1));
    callbacks.waitForWrites();
    EXPECT_EQ(callbacks.getNmbWrittenFiles(), 0u);
    ASSERT_EQ(callbacks.getFailedWrites().size(), 1u);
    StoringCallbacks::FailedWrite const& failed = callbacks.getFailedWrites()[0];
    EXPECT_EQ(failed.m_file.parent_path(), m_results.path() / "missing");
    EXPECT_EQ(failed.m_file.filename().string().rfind("r_", 0), 0u);
    // The reason carries the system's own text, so that a user can see why the write failed.
    EXPECT_NE(failed.m_reason.find("No such file or directory"), std::string::npos) << failed.m_reason;
}

}  // namespace
