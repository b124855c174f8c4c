// The program's runs on trees, names and paths, and its own small functions.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "DorvanRun.h"
#include "TestSupport.h"
#include "dorvan/Dorvan.h"
#include "dorvan/Summary.h"
#include "importer/Collection.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "testSupport/instrumentedBuild.h"
#include "testSupport/PathSpelling.h"
#include "testSupport/WorkingDirectory.h"

using dorvan::Dorvan;
using dorvan::Summary;

namespace {

using namespace dorvanTest;
using scheduler::ResponseType;

// The comparison is exact: not even a line break may follow the version on standard output.
TEST_F(DorvanRun, VersionIsPrintedAlone) {
    RunResult const result = runDorvan({"--version"}, m_directory.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "1.15.0");
}

// Each case must end with exit code 1 and its message on standard error. The usage text follows
// only where the options themselves are wrong, as with a missing or unknown one; a bad value or a
// bad path gets the message alone.
TEST_F(DorvanRun, CommandLineErrorsPrintTheMessageAndTheUsageWhereAnOptionIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
        bool usage;
    };
    // The cases use relative paths, so the program is started in the temporary directory, where
    // "in", "out" and "full" lie and "missing" does not.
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
        // Compares two truth values, so the usage must be present where the case expects it and
        // absent where it does not.
        EXPECT_EQ(contains(result.err, "Dorvan\nVersion: 1.15.0\n\nAllowed options"), c.usage) << result.err;
        EXPECT_TRUE(listFiles(m_out).empty());
    }
}

// Runs the whole fixture tree under a folder of parameter sets and checks that the output repeats
// both trees: the path of the set first, then the path of the input file. The set p/list and the
// file orlib/jobshop.txt with its instance ft06 give "p/list/orlib/jobshop-ft06".
TEST_F(DorvanRun, TreeIsMirroredForEachParameterSetWithValidResponses) {
    prepareTree();
    RunResult const result = runDorvan(
        {"--in", m_in.string(), "--out", m_out.string(), "--parameters", m_parameters.string(), "--storeRequest",
         "--maxTime", "5000"},
        m_directory.path());
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    std::string const log = result.out + result.err;
    EXPECT_TRUE(contains(log, "Ignored non-parameter file \"" + (m_parameters / "notes.txt").string() + "\""));
    // The folder "p" is reported as well, since it is not a parameter file itself, though the set
    // inside it is used.
    EXPECT_TRUE(contains(log, "Ignored non-parameter file \"" + (m_parameters / "p").string() + "\""));

    auto const results = resultsByBase(m_out, ".response.xml");
    std::vector<std::string> bases;
    for (auto const& entry : results) {
        bases.push_back(entry.first);
        EXPECT_EQ(entry.second.size(), 1u) << entry.first;
    }
    // The bases come from a map and are therefore sorted, which makes the indices below
    // dependable. The assertion ends the test before an index could run past the end.
    ASSERT_EQ(bases.size(), 4u) << log;
    EXPECT_EQ(bases[0], "p/list/orlib/jobshop-ft06");
    EXPECT_EQ(bases[1], "p/list/orlib/jobshop-ft10");
    EXPECT_EQ(bases[2], "p/list/stored/s.request");
    // Only the beginning is checked, so an identifier appended to the file's name does not matter.
    EXPECT_EQ(bases[3].rfind("p/list/x/a", 0), 0u);

    scheduler::Parameters const parameters = listSchedulingParameters(2);
    for (auto const& entry : results) {
        fs::path const base(entry.first);
        // The base "p/list/stored/s.request" already ends in ".request" and belongs to
        // "s.request.xml"; for the others the suffix is added, so "p/list/orlib/jobshop-ft06"
        // leads to "jobshop-ft06.request.xml" in the same folder.
        fs::path const requestFile =
            m_out / base.parent_path() / (base.filename().string() == "s.request" ? "s.request.xml"
                                                                                   : entry.first.substr(entry.first.rfind('/') + 1) + ".request.xml");
        ASSERT_TRUE(fs::exists(requestFile)) << requestFile;
        scheduler::Request const request = load<scheduler::Request>(requestFile);
        scheduler::Response const response = load<scheduler::Response>(m_out / entry.second.at(0));
        EXPECT_EQ(response.m_type, ResponseType::Final);
        // The response is checked against the request file written beside it, so the two have to
        // fit together after both were saved and loaded again.
        EXPECT_NO_THROW(response.assertValid(request)) << entry.first;
        EXPECT_EQ(request.m_parameters.m_constructionHeuristicParameters.m_method,
                  parameters.m_constructionHeuristicParameters.m_method);
        // The 2 comes from the parameter set. This also holds for the stored request, which
        // brought parameters of its own that the set has to replace.
        EXPECT_EQ(request.m_parameters.m_nmbInitialSolutions, 2u) << entry.first;
    }
    // The stored request is what the reader gives, under the parameter set.
    scheduler::Request expected = importer::Collection::instance().getRequests(m_in / "orlib" / "jobshop.txt").at(0);
    expected.m_parameters = parameters;
    EXPECT_TRUE(load<scheduler::Request>(m_out / "p/list/orlib/jobshop-ft06.request.xml") == expected);
    // resultsByBase passes over names it does not know, so this loop over all files is what finds
    // a leftover or unexpected one.
    for (std::string const& name : listFiles(m_out)) {
        EXPECT_TRUE(contains(name, ".response.xml") || contains(name, ".request.xml")) << name;
    }
}

// With -y a run leaves one summary for each of the two instances and neither a response nor a
// request file. The set is given as a file here, so its folder is "list", without the "p" that a
// run on the whole parameters directory puts before it.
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

// Checks that the time limit ends a run with far too much work, and that responses are written
// along the way. The files before the final one must already hold a schedule.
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
    // The lower bound is the limit of 2000 ms itself, since the work cannot be finished earlier.
    // The upper bound leaves room for starting the program, for a construction under way at the
    // limit and for writing the results.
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
        // The type Updated must not appear in a stored file, whichever moment the file stems from.
        EXPECT_NE(response.m_type, ResponseType::Updated);
        EXPECT_FALSE(response.m_jobs.empty()) << name;
        if (response.m_type == ResponseType::Final) {
            ++nmbFinal;
            // The limit cut the computation short, so the final response must not claim to be
            // complete.
            EXPECT_FALSE(response.m_statistics.m_completedComputation);
        }
    }
    EXPECT_EQ(nmbFinal, 1u);
}

// Identifiers become part of file names, so they must not be able to lead out of the output
// directory. They hold parent folders, a separator, ".." alone and an absolute path.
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
    // Looks at the top level only, where a file written one folder above out/ would show up beside
    // in/ and out/.
    for (fs::directory_iterator it(m_directory.path()), end; it != end; ++it) {
        outside.insert(it->path().filename().string());
    }
    EXPECT_EQ(outside, (std::set<std::string>{"in", "out"}));
    auto const results = resultsByBase(m_out, ".response.xml");
    std::set<std::string> bases;
    for (auto const& entry : results) {
        bases.insert(entry.first);
    }
    // Each '/' becomes '_', so "../../escaped" gives ".._.._escaped". The dots may stay: after
    // "r2.request-" the text ".." is only part of a file name and no longer a path step.
    EXPECT_EQ(bases, (std::set<std::string>{"r0.request-.._.._escaped", "r1.request-a_b", "r2.request-..",
                                            "r3.request-_tmp_abs"}));
    // Four responses and four stored requests. A file written elsewhere would be missing from this
    // count.
    EXPECT_EQ(listFiles(m_out).size(), 8u);
}

TEST_F(DorvanRun, RequestsWithTheSameOutputNameKeepFilesOfTheirOwn) {
    // The same instance twice in one collection, and a stored request whose
    // request file name would be that of an instance file with the same stem.
    std::string const collection = readText(fs::path(TEST_DATA_DIR) / "tree" / "orlib" / "jobshop.txt");
    // Cuts out the section of ft06, from the line of plus signs above its heading up to the one
    // above the heading of ft10.
    std::string const ft06 = collection.substr(collection.find(" +++++++++++++++++++++++++++++\n \n instance ft06"),
                                               collection.find(" +++++++++++++++++++++++++++++\n \n instance ft10") -
                                                   collection.find(" +++++++++++++++++++++++++++++\n \n instance ft06"));
    std::string twice = collection;
    // The copy goes in directly before ft10, so the collection now holds ft06, ft06 and ft10.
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
    // Three instances of the collection, q.fjs and the stored q.request.xml make five. The sum of
    // the files and the number of bases must both be five: had two requests shared a base, the sum
    // would still be five but the bases fewer.
    EXPECT_EQ(nmbResults, 5u);
    EXPECT_EQ(results.size(), 5u);
    EXPECT_EQ(nmbFt06, 2u);
    std::set<std::string> requestFiles;
    for (std::string const& name : listFiles(m_out)) {
        if (contains(name, ".request.xml")) {
            requestFiles.insert(name);
        }
    }
    // Request files carry no time stamp, so two requests with the same name would overwrite each
    // other and leave fewer than five files.
    EXPECT_EQ(requestFiles.size(), 5u);
    // Giving a request another name is not silent; the log tells that the wanted one was taken.
    EXPECT_TRUE(contains(result.out + result.err, "is used already"));
}

TEST_F(DorvanRun, InputFileInTheWorkingDirectoryAndPrefixWithoutMatch) {
    writeParameters(m_in / "list.parameters.xml", listSchedulingParameters(1));
    fs::copy_file(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs", m_in / "a.fjs");
    // Both paths are bare file names without a folder part, so the program has to find them in the
    // directory it is started in, here m_in.
    RunResult const single = runDorvan({"--in", "a.fjs", "--out", m_out.string(), "-p", "list.parameters.xml"}, m_in);
    ASSERT_EQ(single.exitCode, 0) << single.out << single.err;
    EXPECT_EQ(resultsByBase(m_out, ".response.xml").size(), 1u);

    fs::path const out2 = m_directory.path() / "out2";
    fs::create_directories(out2);
    // "zzz" is neither a folder nor the beginning of a file's path. That counts as a failure with
    // exit code 1, not as an empty run that succeeds.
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
    // The folders made below with relative names have to land in the temporary directory, because
    // the results are looked up there with the full path.
    testSupport::WorkingDirectory const working(m_directory.path());
    testSupport::makeSpellingLinks();
    int number = 0;
    for (testSupport::PathSpelling const& spelling : testSupport::pathSpellings("out")) {
        // The same file is reached in two ways. As a folder, "in" keeps the part below it and
        // gives "x/a"; as a prefix, "in/x/a" matches in/x/a.fjs and leaves only "a".
        for (auto const& [in, result] : {std::make_pair("in", "x/a"), std::make_pair("in/x/a", "a")}) {
            // "in/x/a" is the beginning of a file's path and names no folder, so spellings that
            // work for folders only cannot be applied to it.
            if (spelling.forFoldersOnly && std::string(in) != "in") {
                continue;
            }
            // Each run gets a new folder, because the program refuses an output directory that is
            // not empty.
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

// The input is the directory that holds in, out and parameters together, so files stored under set
// "a" lie in the tree that is walked for set "b".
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
    // One response and one request for each of the two sets. Had the walk for "b" taken up
    // a/in/s.request.xml, there would be more files.
    EXPECT_EQ(files.size(), 4u);
    // The folder "in" is part of the name because the input root lies one level above it.
    EXPECT_EQ(files.count("a/in/s.request.xml"), 1u);
    EXPECT_EQ(files.count("b/in/s.request.xml"), 1u);
}

TEST(Dorvan, PathSuffixIsThePartBelowTheRoot) {
    fs::path const data(TEST_DATA_DIR);
    EXPECT_EQ(Dorvan::getPathSuffix(data / "tree", data / "tree" / "x"), "x");
    EXPECT_EQ(Dorvan::getPathSuffix(data / "tree", data / "tree"), "");
    // With the two paths the other way round, the second does not lie below the first and the
    // suffix is empty, without ".." steps.
    EXPECT_EQ(Dorvan::getPathSuffix(data / "tree" / "x", data / "tree"), "");
}

// A hundred calls in a row may well fall into one clock tick, where a seed taken from the time
// alone would repeat. The set drops duplicates, so its size shows whether all seeds differ.
TEST(Dorvan, SeedsDifferWithinOneClockTick) {
    std::set<std::uint32_t> seeds;
    for (int i = 0; i < 100; ++i) {
        seeds.insert(Dorvan::generateRandomSeed());
    }
    EXPECT_EQ(seeds.size(), 100u);
}

}  // namespace
