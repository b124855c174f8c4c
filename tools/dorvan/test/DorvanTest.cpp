#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/persistence.h"
#include "dorvan/Dorvan.h"
#include "dorvan/Summary.h"
#include "importer/Collection.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "testSupport/ClockStepShim.h"
#include "testSupport/FileCallShim.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/PathSpelling.h"
#include "testSupport/WorkingDirectory.h"

using dorvan::Dorvan;
using dorvan::Summary;

namespace {

using namespace dorvanTest;
using scheduler::ResponseType;

template <typename T>
T load(fs::path const& a_file) {
    fs::ifstream file(a_file, std::ios::binary);
    T object;
    base::persistence::loadFromStream(file, object);
    return object;
}

template <typename T>
void save(fs::path const& a_file, T const& a_object) {
    fs::ofstream file(a_file, std::ios::binary);
    base::persistence::saveToStream(a_object, file);
}

bool contains(std::string const& a_text, std::string const& a_part) { return a_text.find(a_part) != std::string::npos; }

// The result files below the directory grouped by their name before "_<time stamp>".
std::map<std::string, std::vector<std::string>> resultsByBase(fs::path const& a_out, std::string const& a_extension) {
    std::regex const pattern("(.*)_\\d{4}-\\d\\d-\\d\\dT\\d{6}\\.\\d{3}(-\\d+)?\\" + a_extension);
    std::map<std::string, std::vector<std::string>> results;
    for (std::string const& name : listFiles(a_out)) {
        std::smatch match;
        if (std::regex_match(name, match, pattern)) {
            results[match[1]].push_back(name);
        }
    }
    return results;
}

class DorvanRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_in);
        fs::create_directories(m_out);
    }

    // The fixture tree, a stored request without identifier and a parameters
    // tree with one set beside a file that is none.
    void prepareTree() {
        for (fs::recursive_directory_iterator it(fs::path(TEST_DATA_DIR) / "tree"), end; it != end; ++it) {
            fs::path const target = m_in / fs::relative(it->path(), fs::path(TEST_DATA_DIR) / "tree");
            if (fs::is_directory(it->path())) {
                fs::create_directories(target);
            } else {
                fs::copy_file(it->path(), target);
            }
        }
        scheduler::Request stored = importer::Collection::instance().getRequests(m_in / "x" / "a.fjs").at(0);
        stored.m_identifier.clear();
        stored.m_parameters.m_randomSeed = 5;
        fs::create_directories(m_in / "stored");
        save(m_in / "stored" / "s.request.xml", stored);
        writeParameters(m_parameters / "p" / "list.parameters.xml", listSchedulingParameters(2));
        writeText(m_parameters / "notes.txt", "not a parameter set");
    }

    // The request of the fixture a.fjs without identifier, under list scheduling.
    static scheduler::Request storedRequest() {
        scheduler::Request request =
            importer::Collection::instance().getRequests(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs").at(0);
        request.m_identifier.clear();
        request.m_parameters = listSchedulingParameters(1);
        return request;
    }

    void writeParameters(fs::path const& a_file, scheduler::Parameters const& a_parameters) {
        fs::create_directories(a_file.parent_path());
        save(a_file, a_parameters);
    }

    TemporaryDirectory m_directory;
    fs::path const m_in = m_directory.path() / "in";
    fs::path const m_out = m_directory.path() / "out";
    fs::path const m_parameters = m_directory.path() / "parameters";
};

TEST_F(DorvanRun, VersionIsPrintedAlone) {
    RunResult const result = runDorvan({"--version"}, m_directory.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "1.15.0");
}

TEST_F(DorvanRun, CommandLineErrorsPrintTheMessageAndTheUsageWhereAnOptionIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
        bool usage;
    };
    fs::create_directories(m_directory.path() / "full");
    writeText(m_directory.path() / "full" / "f", "");
    std::vector<Case> const cases{
        {{}, "the option '--in' is required but missing", true},
        {{"--in", "in", "--out", "out", "--bogus"}, "unrecognised option '--bogus'", true},
        {{"--in", "in", "--out", "out", "-m", "x"}, "--maxTime: expected a whole number from 0 to 4294967295, got 'x'", false},
        {{"--in", "in", "--out", "missing"}, "missing does not exist.", false},
        {{"--in", "in", "--out", "full"}, "full is not an empty directory.", false},
    };
    for (Case const& c : cases) {
        RunResult const result = runDorvan(c.arguments, m_directory.path());
        EXPECT_EQ(result.exitCode, 1) << c.message;
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
        EXPECT_EQ(contains(result.err, "Dorvan\nVersion: 1.15.0\n\nAllowed options"), c.usage) << result.err;
        EXPECT_TRUE(listFiles(m_out).empty());
    }
}

TEST_F(DorvanRun, TreeIsMirroredForEachParameterSetWithValidResponses) {
    prepareTree();
    RunResult const result = runDorvan(
        {"--in", m_in.string(), "--out", m_out.string(), "--parameters", m_parameters.string(), "--storeRequest",
         "--maxTime", "5000"},
        m_directory.path());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::string const log = result.out + result.err;
    EXPECT_TRUE(contains(log, "Ignored non-parameter file \"" + (m_parameters / "notes.txt").string() + "\""));
    EXPECT_TRUE(contains(log, "Ignored non-parameter file \"" + (m_parameters / "p").string() + "\""));

    auto const results = resultsByBase(m_out, ".response.xml");
    std::vector<std::string> bases;
    for (auto const& entry : results) {
        bases.push_back(entry.first);
        EXPECT_EQ(entry.second.size(), 1u) << entry.first;
    }
    ASSERT_EQ(bases.size(), 4u) << log;
    EXPECT_EQ(bases[0], "p/list/orlib/jobshop-ft06");
    EXPECT_EQ(bases[1], "p/list/orlib/jobshop-ft10");
    EXPECT_EQ(bases[2], "p/list/stored/s.request");
    EXPECT_EQ(bases[3].rfind("p/list/x/a", 0), 0u);

    scheduler::Parameters const parameters = listSchedulingParameters(2);
    for (auto const& entry : results) {
        fs::path const base(entry.first);
        fs::path const requestFile =
            m_out / base.parent_path() / (base.filename().string() == "s.request" ? "s.request.xml"
                                                                                   : entry.first.substr(entry.first.rfind('/') + 1) + ".request.xml");
        ASSERT_TRUE(fs::exists(requestFile)) << requestFile;
        scheduler::Request const request = load<scheduler::Request>(requestFile);
        scheduler::Response const response = load<scheduler::Response>(m_out / entry.second.at(0));
        EXPECT_EQ(response.m_type, ResponseType::Final);
        EXPECT_NO_THROW(response.assertValid(request)) << entry.first;
        EXPECT_EQ(request.m_parameters.m_constructionHeuristicParameters.m_method,
                  parameters.m_constructionHeuristicParameters.m_method);
        EXPECT_EQ(request.m_parameters.m_nmbInitialSolutions, 2u) << entry.first;
    }
    // The stored request is what the reader gives, under the parameter set.
    scheduler::Request expected = importer::Collection::instance().getRequests(m_in / "orlib" / "jobshop.txt").at(0);
    expected.m_parameters = parameters;
    EXPECT_TRUE(load<scheduler::Request>(m_out / "p/list/orlib/jobshop-ft06.request.xml") == expected);
    for (std::string const& name : listFiles(m_out)) {
        EXPECT_TRUE(contains(name, ".response.xml") || contains(name, ".request.xml")) << name;
    }
}

TEST_F(DorvanRun, OnlySummariesAreWrittenWhenAsked) {
    prepareTree();
    RunResult const result = runDorvan({"-i", (m_in / "orlib").string(), "-o", m_out.string(), "-p",
                                        (m_parameters / "p" / "list.parameters.xml").string(), "-y"},
                                       m_directory.path());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::set<std::string> const files = listFiles(m_out);
    ASSERT_EQ(files.size(), 2u);
    for (std::string const& name : files) {
        EXPECT_EQ(name.rfind("list/jobshop-ft", 0), 0u) << name;
        EXPECT_TRUE(contains(name, ".summary.xml")) << name;
        Summary const summary = load<Summary>(m_out / name);
        EXPECT_EQ(summary.m_responseType, ResponseType::Final);
        EXPECT_TRUE(summary.m_requestIdentifier == "ft06" || summary.m_requestIdentifier == "ft10");
    }
}

TEST_F(DorvanRun, TimeLimitEndsALargeRunAndUpdatesStoreTheKeptBest) {
    if (testSupport::INSTRUMENTED_BUILD) {
        GTEST_SKIP() << "one construction of the large instance outlasts the limit in instrumented builds";
    }
    fs::copy_file(fs::path(TEST_DATA_DIR) / "large" / "ta72.txt", m_in / "ta72.txt");
    // More constructions than fit into the limit: only the limit ends the run.
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(1000000));
    RunResult const result = runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                                        (m_parameters / "many.parameters.xml").string(), "--maxTime", "2000",
                                        "--updatePeriod", "500"},
                                       m_directory.path());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_GE(result.seconds, 2.0);
    EXPECT_LT(result.seconds, 8.0);
    auto const results = resultsByBase(m_out, ".response.xml");
    ASSERT_EQ(results.size(), 1u);
    std::vector<std::string> const& files = results.begin()->second;
    // Updates at about 0.5, 1 and 1.5 s, then the final response.
    EXPECT_GE(files.size(), 3u);
    unsigned nmbFinal = 0;
    for (std::string const& name : files) {
        scheduler::Response const response = load<scheduler::Response>(m_out / name);
        EXPECT_NE(response.m_type, ResponseType::Updated);
        EXPECT_FALSE(response.m_jobs.empty()) << name;
        if (response.m_type == ResponseType::Final) {
            ++nmbFinal;
            EXPECT_FALSE(response.m_statistics.m_completedComputation);
        }
    }
    EXPECT_EQ(nmbFinal, 1u);
}

TEST_F(DorvanRun, MaliciousIdentifiersStayInsideTheOutputDirectory) {
    scheduler::Request request = importer::Collection::instance().getRequests(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs").at(0);
    request.m_parameters = listSchedulingParameters(1);
    std::vector<std::string> const identifiers{"../../escaped", "a/b", "..", "/tmp/abs"};
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        request.m_identifier = identifiers[i];
        save(m_in / ("r" + std::to_string(i) + ".request.xml"), request);
    }
    RunResult const result =
        runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--storeRequest"}, m_directory.path());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // Nothing beside in/ and out/ appeared.
    std::set<std::string> outside;
    for (fs::directory_iterator it(m_directory.path()), end; it != end; ++it) {
        outside.insert(it->path().filename().string());
    }
    EXPECT_EQ(outside, (std::set<std::string>{"in", "out"}));
    auto const results = resultsByBase(m_out, ".response.xml");
    std::set<std::string> bases;
    for (auto const& entry : results) {
        bases.insert(entry.first);
    }
    EXPECT_EQ(bases, (std::set<std::string>{"r0.request-.._.._escaped", "r1.request-a_b", "r2.request-..",
                                            "r3.request-_tmp_abs"}));
    EXPECT_EQ(listFiles(m_out).size(), 8u);
}

TEST_F(DorvanRun, RequestsWithTheSameOutputNameKeepFilesOfTheirOwn) {
    // The same instance twice in one collection, and a stored request whose
    // request file name would be that of an instance file with the same stem.
    std::string const collection = readText(fs::path(TEST_DATA_DIR) / "tree" / "orlib" / "jobshop.txt");
    std::string const ft06 = collection.substr(collection.find(" +++++++++++++++++++++++++++++\n \n instance ft06"),
                                               collection.find(" +++++++++++++++++++++++++++++\n \n instance ft10") -
                                                   collection.find(" +++++++++++++++++++++++++++++\n \n instance ft06"));
    std::string twice = collection;
    twice.insert(twice.find(" +++++++++++++++++++++++++++++\n \n instance ft10"), ft06);
    writeText(m_in / "jobshop.txt", twice);
    scheduler::Request request = importer::Collection::instance().getRequests(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs").at(0);
    request.m_identifier.clear();
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "q.fjs");
    save(m_in / "q.request.xml", request);
    writeParameters(m_parameters / "list.parameters.xml", listSchedulingParameters(1));

    RunResult const result = runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                                        (m_parameters / "list.parameters.xml").string(), "--storeRequest", "-m", "5000"},
                                       m_directory.path());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    auto const results = resultsByBase(m_out, ".response.xml");
    std::size_t nmbResults = 0;
    std::size_t nmbFt06 = 0;
    for (auto const& entry : results) {
        nmbResults += entry.second.size();
        nmbFt06 += contains(entry.first, "ft06") ? 1 : 0;
    }
    EXPECT_EQ(nmbResults, 5u);
    EXPECT_EQ(results.size(), 5u);
    EXPECT_EQ(nmbFt06, 2u);
    std::set<std::string> requestFiles;
    for (std::string const& name : listFiles(m_out)) {
        if (contains(name, ".request.xml")) {
            requestFiles.insert(name);
        }
    }
    EXPECT_EQ(requestFiles.size(), 5u);
    EXPECT_TRUE(contains(result.out + result.err, "is used already"));
}

TEST_F(DorvanRun, InputFileInTheWorkingDirectoryAndPrefixWithoutMatch) {
    writeParameters(m_in / "list.parameters.xml", listSchedulingParameters(1));
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "a.fjs");
    RunResult const single = runDorvan({"--in", "a.fjs", "--out", m_out.string(), "-p", "list.parameters.xml"}, m_in);
    ASSERT_EQ(single.exitCode, 0) << single.out << single.err;
    EXPECT_EQ(resultsByBase(m_out, ".response.xml").size(), 1u);

    fs::path const out2 = m_directory.path() / "out2";
    fs::create_directories(out2);
    RunResult const none = runDorvan({"--in", "zzz", "--out", out2.string()}, m_in);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(contains(none.err, "\n  \"zzz\": No input file: no file's path begins with this text\n"))
        << none.out << none.err;
    EXPECT_TRUE(listFiles(out2).empty());
}

// The paths are read as the system reads them: every spelling of the input
// (as a folder and as a path prefix) reads its files and mirrors the tree,
// and every spelling of the output receives the results.
TEST_F(DorvanRun, EverySpellingOfTheInputAndOutputIsThatPath) {
    fs::create_directories(m_in / "x");
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "x" / "a.fjs");
    testSupport::WorkingDirectory const working(m_directory.path());
    testSupport::makeSpellingLinks();
    int number = 0;
    for (testSupport::PathSpelling const& spelling : testSupport::pathSpellings("out")) {
        for (auto const& [in, result] : {std::make_pair("in", "x/a"), std::make_pair("in/x/a", "a")}) {
            if (spelling.forFoldersOnly && std::string(in) != "in") {
                continue;
            }
            std::string const out = "results" + std::to_string(++number);
            fs::create_directory(out);
            std::string const what = std::string("--in ") + in + " and --out spelt " + spelling.name;
            RunResult const run = runDorvan({"--in", spelling.spell(in), "--out", spelling.spell(out), "--maxTime",
                                             testSupport::scheduleTime(100)},
                                            m_directory.path());
            EXPECT_EQ(run.exitCode, 0) << what << ": " << run.err;
            auto const results = resultsByBase(m_directory.path() / out, ".response.xml");
            EXPECT_EQ(results.size(), 1u) << what;
            EXPECT_EQ(results.count(result), 1u) << what;
        }
    }
}

TEST_F(DorvanRun, UnwritableOutputDirectoryIsRefusedBeforeAnyComputation) {
    // Permissions do not bind root: as root the program runs as "nobody", for
    // whom the directory is read-only whatever the file system supports. That
    // user must reach the directories, so they lie in a directory of their own
    // under the temporary folder, not below the build directory.
    TemporaryDirectory const place(fs::temp_directory_path());
    fs::path const in = place.path() / "in";
    fs::path const out = place.path() / "out";
    fs::create_directories(in);
    fs::create_directories(out);
    save(in / "s.request.xml", storedRequest());
    fs::perms const readable = fs::owner_read | fs::group_read | fs::others_read;
    fs::perms const enterable = readable | fs::owner_exe | fs::group_exe | fs::others_exe;
    fs::permissions(place.path(), enterable | fs::owner_write);
    fs::permissions(in, enterable | fs::owner_write);
    fs::permissions(in / "s.request.xml", readable | fs::owner_write);
    fs::permissions(out, enterable);
    std::string wrapper;
    if (::geteuid() == 0) {
        wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        if (runDorvan({"--version"}, place.path(), wrapper).exitCode != 0) {
            GTEST_SKIP() << "cannot run the program as another user in " << place.path();
        }
    }
    if (std::system((wrapper + " sh -c 'touch \"$0\"/probe' " + out.string() + " 2>/dev/null").c_str()) == 0) {
        GTEST_SKIP() << "cannot make a directory unwritable here";
    }
    RunResult const result =
        runDorvan({"--in", in.string(), "--out", out.string(), "--maxTime", "20000"}, place.path(), wrapper);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "Output directory \"" + out.string() + "\" is not writable: Permission denied."))
        << result.err;
    EXPECT_FALSE(contains(result.out + result.err, "Evaluate")) << result.out;
    EXPECT_LT(result.seconds, 10.0);
    EXPECT_TRUE(listFiles(out).empty());
}

TEST_F(DorvanRun, LoopsAndFifosAreSkippedByNameAndTheGoodFilesScheduled) {
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "a.fjs");
    save(m_in / "s.request.xml", storedRequest());
    fs::create_directories(m_in / "sub");
    fs::create_symlink("loop.fjs", m_in / "loop.fjs");
    fs::create_symlink("l2.txt", m_in / "sub" / "l1.txt");
    fs::create_symlink("l1.txt", m_in / "sub" / "l2.txt");
    fs::create_directory_symlink("..", m_in / "sub" / "up");  // a link to a directory is not followed
    ASSERT_EQ(::mkfifo((m_in / "f.fjs").c_str(), 0644), 0);
    writeParameters(m_parameters / "list.parameters.xml", listSchedulingParameters(1));
    ASSERT_EQ(::mkfifo((m_parameters / "hang.parameters.xml").c_str(), 0644), 0);
    fs::create_symlink("loop.parameters.xml", m_parameters / "loop.parameters.xml");

    // The time-out only bounds the test should the program hang.
    RunResult const result =
        runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--parameters", m_parameters.string()},
                  m_directory.path(), "timeout -s KILL 120");
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    auto const results = resultsByBase(m_out, ".response.xml");
    std::set<std::string> bases;
    for (auto const& entry : results) {
        bases.insert(entry.first);
    }
    ASSERT_EQ(bases.size(), 2u) << result.out << result.err;
    EXPECT_EQ(bases.begin()->rfind("list/a", 0), 0u);
    EXPECT_EQ(*bases.rbegin(), "list/s.request");
    auto const named = [&](fs::path const& a_file, std::string const& a_reason) {
        return contains(result.err, "  \"" + a_file.string() + "\": Skipped: " + a_reason + "\n");
    };
    EXPECT_TRUE(named(m_in / "loop.fjs", "Too many levels of symbolic links")) << result.err;
    EXPECT_TRUE(named(m_in / "sub" / "l1.txt", "Too many levels of symbolic links")) << result.err;
    EXPECT_TRUE(named(m_in / "sub" / "l2.txt", "Too many levels of symbolic links")) << result.err;
    EXPECT_TRUE(named(m_in / "f.fjs", "not a regular file but a FIFO")) << result.err;
    EXPECT_TRUE(named(m_parameters / "hang.parameters.xml", "not a regular file but a FIFO")) << result.err;
    EXPECT_TRUE(named(m_parameters / "loop.parameters.xml", "Too many levels of symbolic links")) << result.err;
    EXPECT_TRUE(contains(result.err, "6 input file(s) or request(s) failed:\n")) << result.err;
    EXPECT_FALSE(contains(result.err, "up")) << result.err;
}

TEST_F(DorvanRun, ErrorsNameTheFileAndTheRequestAndTheRunGoesOn) {
    writeText(m_in / "bad.fjs", "2 2\n1 1 x\n");
    save(m_in / "s.request.xml", storedRequest());
    scheduler::Request zero = storedRequest();
    zero.m_identifier = "zero";
    zero.m_parameters.m_nmbInitialSolutions = 0;
    save(m_in / "z.request.xml", zero);
    // Once ended in std::bad_alloc; now capped.
    scheduler::Request many = storedRequest();
    many.m_identifier = "many";
    many.m_parameters.m_maxNmbThreads = 4294967295u;
    many.m_parameters.m_nmbInitialSolutions = 4294967295u;
    save(m_in / "t.request.xml", many);

    RunResult const result =
        runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--maxTime", testSupport::scheduleTime(500)},
                  m_directory.path());
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    auto const results = resultsByBase(m_out, ".response.xml");
    EXPECT_EQ(results.size(), 2u) << result.out << result.err;
    EXPECT_EQ(results.count("s.request"), 1u);
    EXPECT_EQ(results.count("t.request-many"), 1u);
    EXPECT_TRUE(contains(result.err, "2 input file(s) or request(s) failed:\n")) << result.err;
    EXPECT_TRUE(contains(result.err, "  \"" + (m_in / "bad.fjs").string() + "\": ")) << result.err;
    EXPECT_TRUE(contains(result.err, "  \"" + (m_in / "z.request.xml").string() +
                                         "\" request \"zero\": nmbInitialSolutions must be one or larger.\n"))
        << result.err;
    EXPECT_TRUE(contains(result.out + result.err, "\"" + (m_in / "t.request.xml").string() +
                                                      "\" request \"many\": maxNmbThreads 4294967295 is capped at 256"))
        << result.out;
}

// A stored request and a parameter set that cannot be loaded are named with
// the line and column of the fault and what was expected; the rest is run.
TEST_F(DorvanRun, BrokenDocumentsNameTheirPlace) {
    save(m_in / "s.request.xml", storedRequest());
    save(m_in / "b.request.xml", storedRequest());
    std::string request = readText(m_in / "b.request.xml");
    std::size_t const seed = request.find("<randomSeed>");
    ASSERT_NE(seed, std::string::npos);
    request.insert(seed + std::string("<randomSeed>").size(), "-");
    writeText(m_in / "b.request.xml", request);
    writeParameters(m_parameters / "list.parameters.xml", listSchedulingParameters(1));
    writeParameters(m_parameters / "bad.parameters.xml", listSchedulingParameters(1));
    std::string parameters = readText(m_parameters / "bad.parameters.xml");
    std::size_t const solutions = parameters.find("<nmbInitialSolutions>");
    ASSERT_NE(solutions, std::string::npos);
    parameters.insert(solutions + std::string("<nmbInitialSolutions>").size(), "-");
    writeText(m_parameters / "bad.parameters.xml", parameters);
    // "line L, column C" of the text after the start tag at the offset.
    auto const placeOf = [](std::string const& a_text, std::size_t a_tag, std::string const& a_name) {
        std::size_t const lineBegin = a_text.rfind('\n', a_tag) + 1;
        return "line " + std::to_string(1 + std::count(a_text.begin(), a_text.begin() + a_tag, '\n')) +
               ", column " + std::to_string(a_tag - lineBegin + a_name.size() + 3);
    };

    RunResult const result = runDorvan(
        {"--in", m_in.string(), "--out", m_out.string(), "--parameters", m_parameters.string(), "--maxTime",
         testSupport::scheduleTime(500)},
        m_directory.path());
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_EQ(resultsByBase(m_out, ".response.xml").size(), 1u) << result.out << result.err;
    EXPECT_TRUE(contains(result.err, placeOf(request, seed, "randomSeed") +
                                         ": expected a whole number from 0 to 4294967295 in <randomSeed>, found '-"))
        << result.err;
    EXPECT_TRUE(contains(result.err, "  \"" + (m_parameters / "bad.parameters.xml").string() +
                                         "\": Cannot load document: " +
                                         placeOf(parameters, solutions, "nmbInitialSolutions") +
                                         ": expected a whole number from 0 to 4294967295 in <nmbInitialSolutions>, "
                                         "found '-"))
        << result.err;
}

TEST_F(DorvanRun, AFullDiskFailsEachRequestOnceWithTheReason) {
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "orlib" / "jobshop.txt", m_in / "jobshop.txt");
    writeParameters(m_parameters / "list.parameters.xml", listSchedulingParameters(1));
    // A tiny file system, mounted in a mount namespace of the program's own
    // (gone with it) and filled up before the program starts.
    fs::path const disk = m_directory.path() / "disk";
    fs::create_directories(disk);
    std::string const wrapper =
        "unshare --mount --propagation private sh -c '"
        "d=$1; shift; mount -t tmpfs -o size=64k tmpfs \"$d\" || exit 77; mkdir \"$d/out\"; "
        "head -c 1000000 /dev/zero >\"$d/filler\" 2>/dev/null; "
        "\"$@\"; code=$?; echo \"left: $(ls -A \"$d/out\")\" >&2; exit $code' sh " +
        disk.string();
    RunResult const result = runDorvan({"--in", m_in.string(), "--out", (disk / "out").string(), "--parameters",
                                        (m_parameters / "list.parameters.xml").string(), "-r", "-m", "1000"},
                                       m_directory.path(), wrapper);
    if (result.exitCode == 77 || contains(result.err, "unshare: ")) {
        GTEST_SKIP() << "cannot mount a file system here: " << result.err;
    }
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    // Two writes failed per request (initial and final response): one line each.
    std::string const file = "\"" + (m_in / "jobshop.txt").string() + "\"";
    std::size_t const summaryBegin = result.err.find("2 input file(s) or request(s) failed:\n");
    ASSERT_NE(summaryBegin, std::string::npos) << result.err;
    // The summary follows the log records, which go to standard error too.
    std::string const summary = result.err.substr(summaryBegin);
    for (std::string const identifier : {"ft06", "ft10"}) {
        std::string const subject = "\n  " + file + " request \"" + identifier + "\" with parameters ";
        std::size_t const begin = summary.find(subject);
        ASSERT_NE(begin, std::string::npos) << identifier << "\n" << result.err;
        std::string const line = summary.substr(begin + 1, summary.find('\n', begin + 1) - begin - 1);
        EXPECT_TRUE(contains(line, ": Results not written: Cannot save '")) << line;
        EXPECT_TRUE(contains(line, ": No space left on device (and 1 more failure(s))")) << line;
        EXPECT_EQ(summary.find(subject, begin + 1), std::string::npos) << summary;
    }
    // The directories of the results, no temporary file.
    EXPECT_TRUE(contains(result.err, "left: list\n")) << result.err;
}

TEST_F(DorvanRun, SigtermKeepsTheBestScheduleOfTheRunningRequestAndEndsWith143) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", m_in / "ta01.txt");
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "a.fjs");
    // Far more constructions than fit into the time: only the signal ends the request.
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    DorvanProcess process({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                           (m_parameters / "many.parameters.xml").string(), "--maxTime", "120000",
                           "--storeInitialResponse"},
                          m_directory.path());
    // The initial response shows that the request is being computed.
    ASSERT_TRUE(waitUntil([&] { return !resultsByBase(m_out, ".response.xml").empty(); }, 60.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    process.signal(SIGTERM);
    RunResult const result = process.wait(60.0);
    EXPECT_EQ(result.exitCode, 143) << result.out << result.err;
    EXPECT_LT(result.seconds, 60.0);
    EXPECT_TRUE(contains(result.err, "Stopped by SIGTERM: the request in progress stored its best schedule so far"))
        << result.err;
    // One request ran and has its initial and final result; the other one never started.
    auto const results = resultsByBase(m_out, ".response.xml");
    ASSERT_EQ(results.size(), 1u) << result.out << result.err;
    EXPECT_EQ(listFiles(m_out).size(), 2u);
    std::vector<ResponseType> types;
    for (std::string const& name : results.begin()->second) {
        scheduler::Response const response = load<scheduler::Response>(m_out / name);
        types.push_back(response.m_type);
        EXPECT_FALSE(response.m_jobs.empty());
        EXPECT_FALSE(response.m_statistics.m_completedComputation);
    }
    EXPECT_EQ(types, (std::vector<ResponseType>{ResponseType::Initial, ResponseType::Final}));
    for (fs::recursive_directory_iterator it(m_out), end; it != end; ++it) {
        EXPECT_FALSE(contains(it->path().filename().string(), ".tmp")) << it->path();
    }
}

// A result held while it is being written: the second SIGINT ends the run at
// once and removes the file.
TEST_F(DorvanRun, ASecondSigintWhileAResultIsWrittenLeavesNoTemporaryFile) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", m_in / "ta01.txt");
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    testSupport::FileCallShim const shim("fsync:.tmp");
    DorvanProcess process({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                           (m_parameters / "many.parameters.xml").string(), "--maxTime", "120000",
                           "--storeInitialResponse"},
                          m_directory.path());
    ASSERT_TRUE(shim.waitUntilHeld());
    process.signal(SIGINT);
    ASSERT_TRUE(process.waitUntilTaken(SIGINT));
    process.signal(SIGINT);
    ASSERT_TRUE(process.waitUntilTaken(SIGINT));
    shim.release();
    RunResult const result = process.wait(60.0);
    EXPECT_EQ(result.signal, SIGINT) << result.exitCode << result.err;
    std::vector<std::string> entries;
    for (fs::recursive_directory_iterator it(m_out), end; it != end; ++it) {
        entries.push_back(it->path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{"many"});
}

TEST_F(DorvanRun, ASecondRunOnTheSameOutputRefusesAtOnceAndSigintEndsTheFirstWith130) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", m_in / "ta01.txt");
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    DorvanProcess first({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                         (m_parameters / "many.parameters.xml").string(), "--maxTime", "120000", "-r"},
                        m_directory.path());
    ASSERT_TRUE(waitUntil([&] { return !resultsByBase(m_out, ".response.xml").empty(); }, 60.0));
    RunResult const second = runDorvan({"--in", m_in.string(), "--out", m_out.string()}, m_directory.path());
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(contains(second.err, "Output directory \"" + m_out.string() + "\" is in use by another run.\n"))
        << second.err;
    EXPECT_LT(second.seconds, 10.0);
    first.signal(SIGINT);
    RunResult const result = first.wait(60.0);
    EXPECT_EQ(result.exitCode, 130) << result.out << result.err;
    EXPECT_EQ(resultsByBase(m_out, ".response.xml").size(), 1u);
}

// The milliseconds of the "Evaluated <n> moves in <ms>ms." records in the log.
std::vector<long> loggedSearchTimes(std::string const& a_log) {
    std::regex const pattern("\": Evaluated \\d+ moves in (\\d+)ms\\.");
    std::vector<long> times;
    for (std::sregex_iterator it(a_log.begin(), a_log.end(), pattern), end; it != end; ++it) {
        times.push_back(std::stol((*it)[1].str()));
    }
    return times;
}

// A request's record of its evaluated moves names the time its search ran, not
// the limit: within the run's own duration, whether the search ends on its own
// or a signal stops it, far below a limit of ten minutes.
TEST_F(DorvanRun, TheEvaluatedMovesAreLoggedWithTheTimeTheSearchRan) {
    writeText(m_directory.path() / "log.ini", "[Core]\nDisableLogging=false\nFilter=\"%Severity% >= info\"\n");
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "a.fjs");
    writeParameters(m_parameters / "few.parameters.xml", listSchedulingParameters(2));
    RunResult const ended = runDorvan({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                                       (m_parameters / "few.parameters.xml").string(), "--maxTime", "600000"},
                                      m_directory.path());
    ASSERT_EQ(ended.exitCode, 0) << ended.err;
    std::vector<long> const endedTimes = loggedSearchTimes(ended.out + ended.err);
    ASSERT_EQ(endedTimes.size(), 1u) << ended.err;
    EXPECT_LE(endedTimes[0], ended.seconds * 1000.0) << ended.err;

    // Stopped half a second after its first schedule at the earliest.
    fs::path const stoppedIn = m_directory.path() / "stoppedIn";
    fs::path const stoppedOut = m_directory.path() / "stoppedOut";
    fs::create_directories(stoppedIn);
    fs::create_directories(stoppedOut);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", stoppedIn / "ta01.txt");
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    DorvanProcess process({"--in", stoppedIn.string(), "--out", stoppedOut.string(), "--parameters",
                           (m_parameters / "many.parameters.xml").string(), "--maxTime", "600000",
                           "--storeInitialResponse"},
                          m_directory.path());
    ASSERT_TRUE(waitUntil([&] { return !resultsByBase(stoppedOut, ".response.xml").empty(); }, 60.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    process.signal(SIGTERM);
    RunResult const stopped = process.wait(60.0);
    EXPECT_EQ(stopped.exitCode, 143) << stopped.err;
    std::vector<long> const stoppedTimes = loggedSearchTimes(stopped.out + stopped.err);
    ASSERT_EQ(stoppedTimes.size(), 1u) << stopped.err;
    EXPECT_GE(stoppedTimes[0], 500) << stopped.err;
    EXPECT_LE(stoppedTimes[0], stopped.seconds * 1000.0) << stopped.err;
}

TEST_F(DorvanRun, AClosedLogPipeDoesNotEndTheRun) {
    save(m_in / "s.request.xml", storedRequest());
    // The warning about the file that is no parameter set goes to the log on
    // the standard output first.
    writeParameters(m_parameters / "list.parameters.xml", listSchedulingParameters(1));
    writeText(m_parameters / "notes.txt", "");
    DorvanProcess process({"--in", m_in.string(), "--out", m_out.string(), "--parameters", m_parameters.string(),
                           "--maxTime", "300"},
                          m_directory.path(), true);
    RunResult const result = process.wait(60.0);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(resultsByBase(m_out, ".response.xml").size(), 1u);
}

TEST_F(DorvanRun, ResultsInsideTheInputTreeAreNotReadAgain) {
    scheduler::Request request =
        importer::Collection::instance().getRequests(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs").at(0);
    request.m_identifier.clear();
    save(m_in / "s.request.xml", request);
    writeParameters(m_parameters / "a.parameters.xml", listSchedulingParameters(1));
    writeParameters(m_parameters / "b.parameters.xml", listSchedulingParameters(1));
    // The output directory lies in the walked tree: the second set's walk
    // meets the request files stored under the first set.
    RunResult const result = runDorvan({"--in", m_directory.path().string(), "--out", m_out.string(), "--parameters",
                                        m_parameters.string(), "--storeRequest"},
                                       m_directory.path());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::set<std::string> const files = listFiles(m_out);
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(files.count("a/in/s.request.xml"), 1u);
    EXPECT_EQ(files.count("b/in/s.request.xml"), 1u);
}

struct ClockStep {
    std::string name;
    long long seconds;
};

void PrintTo(ClockStep const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class DorvanClockStep : public DorvanRun, public ::testing::WithParamInterface<ClockStep> {};

// The UTC time of a result file's name, in seconds since 1970.
std::time_t nameTime(std::string const& a_name) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(a_name, match, std::regex("_(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d)(\\d\\d)(\\d\\d)\\.")))
        << a_name;
    if (match.empty()) {
        return 0;
    }
    std::tm time{};
    time.tm_year = std::stoi(match[1]) - 1900;
    time.tm_mon = std::stoi(match[2]) - 1;
    time.tm_mday = std::stoi(match[3]);
    time.tm_hour = std::stoi(match[4]);
    time.tm_min = std::stoi(match[5]);
    time.tm_sec = std::stoi(match[6]);
    return ::timegm(&time);
}

// The wall clock stepped an hour while a request computes: the time limit and
// the update period keep their length, while the names' time stamps follow
// the wall clock.
TEST_P(DorvanClockStep, KeepsTheTimeLimitAndTheUpdatePeriod) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "instances" / "taillard" / "ta01.txt", m_in / "ta01.txt");
    // Far more constructions than fit into the limit: only the limit ends the run.
    writeParameters(m_parameters / "many.parameters.xml", listSchedulingParameters(100000000));
    testSupport::ClockStepShim const shim(GetParam().seconds, 300);
    DorvanProcess process({"--in", m_in.string(), "--out", m_out.string(), "--parameters",
                           (m_parameters / "many.parameters.xml").string(), "--maxTime", "1500", "--updatePeriod",
                           "400"},
                          m_directory.path());
    RunResult const result = process.wait(60.0);
    std::time_t const end = std::time(nullptr);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(shim.wasStepSeen());
    EXPECT_GE(result.seconds, 1.5);
    auto const results = resultsByBase(m_out, ".response.xml");
    ASSERT_EQ(results.size(), 1u);
    unsigned nmbFinal = 0;
    unsigned nmbUpdates = 0;
    for (std::string const& name : results.begin()->second) {
        scheduler::Response const response = load<scheduler::Response>(m_out / name);
        if (response.m_type == ResponseType::Final) {
            ++nmbFinal;
            EXPECT_GT(response.m_statistics.m_elapsedSeconds, 1.0);
            EXPECT_LT(response.m_statistics.m_elapsedSeconds, 30.0);
        } else {
            ++nmbUpdates;
        }
        EXPECT_NEAR(static_cast<double>(nameTime(name) - end), static_cast<double>(GetParam().seconds), 60.0)
            << name;
    }
    EXPECT_EQ(nmbFinal, 1u);
    // Updates at about 0.4, 0.8 and 1.2 s; two engine threads may both be let
    // through at one moment.
    EXPECT_GE(nmbUpdates, 2u);
    EXPECT_LE(nmbUpdates, 4u);
}

INSTANTIATE_TEST_SUITE_P(Dorvan, DorvanClockStep,
                         ::testing::Values(ClockStep{"AnHourForward", 3600}, ClockStep{"AnHourBack", -3600}),
                         [](auto const& a_info) { return a_info.param.name; });

TEST(Dorvan, PathSuffixIsThePartBelowTheRoot) {
    fs::path const data(TEST_DATA_DIR);
    EXPECT_EQ(Dorvan::getPathSuffix(data / "tree", data / "tree" / "x"), "x");
    EXPECT_EQ(Dorvan::getPathSuffix(data / "tree", data / "tree"), "");
    EXPECT_EQ(Dorvan::getPathSuffix(data / "tree" / "x", data / "tree"), "");
}

TEST(Dorvan, SeedsDifferWithinOneClockTick) {
    std::set<std::uint32_t> seeds;
    for (int i = 0; i < 100; ++i) {
        seeds.insert(Dorvan::generateRandomSeed());
    }
    EXPECT_EQ(seeds.size(), 100u);
}

}  // namespace
