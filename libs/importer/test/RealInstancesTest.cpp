/*
 * Reads the files below a benchmark folder through the importer registry and checks the requests
 * that come out. A first pass validates the requests and compares their number with what the
 * file's name, folder or extension promises. It keeps them by path, and the second part looks up
 * known instances there and compares single values with the text of the file. Without the folder
 * the test is skipped instead of failing.
 */
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "importer/Collection.h"

namespace importer::test {
namespace {

namespace fs = boost::filesystem;

// The public benchmark files beside the checkout; absent in some environments.
fs::path instancesFolder() { return fs::path(SHARED_INSTANCES_DIR); }

// Directory iteration has no fixed order, so the paths are sorted to make runs comparable.
std::vector<fs::path> sortedFiles(fs::path const& a_folder) {
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator entry(a_folder), end; entry != end; ++entry) {
        if (fs::is_regular_file(entry->status())) {
            files.push_back(entry->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The whitespace-separated integers of a line of the file (1-based line number).
std::vector<int> valuesOfLine(fs::path const& a_file, unsigned a_lineNumber) {
    fs::ifstream file(a_file);
    std::string line;
    for (unsigned number = 1; number <= a_lineNumber; ++number) {
        std::getline(file, line);
    }
    std::istringstream values(line);
    std::vector<int> result;
    int value = 0;
    // Reading stops at the first text that is not an integer: a line "10 6 2.5" gives 10, 6 and 2.
    // A file that cannot be opened gives an empty vector, on which the callers' at() throws.
    while (values >> value) {
        result.push_back(value);
    }
    return result;
}

// Operations without resources only open or close a group of alternatives, so they are left out of
// the count.
std::size_t nmbOperationsWithResources(scheduler::Job const& a_job) {
    return static_cast<std::size_t>(std::count_if(a_job.m_operations.begin(), a_job.m_operations.end(),
                                                  [](scheduler::Operation const& a_operation) {
                                                      return !a_operation.m_resources.empty();
                                                  }));
}

TEST(RealInstances, EveryAcceptedFileGivesValidRequests) {
    fs::path const folder = instancesFolder();
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no benchmark folder at " << folder;
    }

    std::map<fs::path, std::vector<scheduler::Request>> requestsByFile;
    unsigned nmbTaillardFiles = 0;
    unsigned nmbFjsFiles = 0;
    for (fs::path const& file : sortedFiles(folder)) {
        SCOPED_TRACE(file.string());
        std::vector<scheduler::Request> requests = Collection::instance().getRequests(file);
        for (scheduler::Request const& request : requests) {
            EXPECT_NO_THROW(request.assertValid()) << request.m_identifier;
        }
        // The first matching branch decides: the exact file name, then the parent folder, then the
        // extension. A file matching none of them must give an empty result, not an exception.
        std::string const parent = file.parent_path().filename().string();
        if (file.filename() == "jobshop.txt") {
            EXPECT_EQ(82u, requests.size());
        } else if (parent == "taillard-layout") {
            ++nmbTaillardFiles;
            EXPECT_EQ(1u, requests.size());
        } else if (file.extension() == ".fjs") {
            ++nmbFjsFiles;
            // Fatal, because requests[0] is read right below.
            ASSERT_EQ(1u, requests.size());
            // Header: jobs and machines; one resource per machine, one job per line.
            std::vector<int> const header = valuesOfLine(file, 1);
            EXPECT_EQ(static_cast<std::size_t>(header.at(0)), requests[0].m_scenario.m_jobs.size());
            EXPECT_EQ(static_cast<std::size_t>(header.at(1)), requests[0].m_scenario.m_resources.size());
        } else {
            EXPECT_TRUE(requests.empty());  // standard-layout Taillard files, README, bounds
        }
        requestsByFile[file] = std::move(requests);
    }
    // Without these counters the loop would also pass on a folder that holds no such files.
    EXPECT_GT(nmbTaillardFiles, 0u);
    EXPECT_GT(nmbFjsFiles, 0u);

    // The collection: names in file order and the sizes of a few instances.
    std::vector<scheduler::Request> const& collection = requestsByFile[folder / "orlib" / "jobshop.txt"];
    ASSERT_EQ(82u, collection.size());
    EXPECT_EQ("abz5", collection.front().m_identifier);
    EXPECT_EQ("yn4", collection.back().m_identifier);
    auto const swv01 = std::find_if(collection.begin(), collection.end(), [](scheduler::Request const& a_request) {
        // rfind with position 0 can match only at the start, which makes this a prefix test. It
        // finds the name in spite of the blank that follows it.
        return a_request.m_identifier.rfind("swv01", 0) == 0;
    });
    ASSERT_NE(collection.end(), swv01);
    EXPECT_EQ("swv01 ", swv01->m_identifier);  // the name line ends with a blank
    auto const ft06 = std::find_if(collection.begin(), collection.end(),
                                   [](scheduler::Request const& a_request) { return a_request.m_identifier == "ft06"; });
    ASSERT_NE(collection.end(), ft06);
    EXPECT_EQ(6u, ft06->m_scenario.m_jobs.size());
    EXPECT_EQ(6u, ft06->m_scenario.m_resources.size());
    EXPECT_EQ(6u, ft06->m_scenario.m_jobs.at(0).m_operations.size());
    // ft06, job 1: "2 1  0 3  1 6  3 7  5 3  4 6"
    EXPECT_EQ(scheduler::ResourceDemand(2, false), ft06->m_scenario.m_jobs[0].m_operations[0].m_resources.at(0));
    EXPECT_EQ(base::Duration(1), ft06->m_scenario.m_jobs[0].m_operations[0].m_processingDuration);
    EXPECT_EQ(base::Duration(6), ft06->m_scenario.m_jobs[0].m_operations[5].m_processingDuration);

    fs::path const ta01File = folder / "taillard" / "taillard-layout" / "ta01.txt";
    if (requestsByFile.count(ta01File) != 0) {
        scheduler::Request const& ta01 = requestsByFile[ta01File].at(0);
        EXPECT_EQ(15u, ta01.m_scenario.m_jobs.size());
        EXPECT_EQ(15u, ta01.m_scenario.m_resources.size());
        EXPECT_EQ(15u, ta01.m_scenario.m_jobs[0].m_operations.size());
        std::vector<int> const firstTimes = valuesOfLine(ta01File, 4);
        std::vector<int> const firstMachines = valuesOfLine(ta01File, 20);
        EXPECT_EQ(base::Duration(firstTimes.at(0)), ta01.m_scenario.m_jobs[0].m_operations[0].m_processingDuration);
        // Machines count from 1 in this format, resource indices from 0.
        EXPECT_EQ(static_cast<unsigned>(firstMachines.at(0) - 1),
                  ta01.m_scenario.m_jobs[0].m_operations[0].m_resources.at(0).m_resourceIndex);
    }

    fs::path const mk01File = folder / "fjs" / "brandimarte" / "mk01.fjs";
    if (requestsByFile.count(mk01File) != 0) {
        // mk01, job 1: 6 operations; the first has 2 alternatives (machine 1: 5, machine 3: 4).
        scheduler::Job const& job = requestsByFile[mk01File].at(0).m_scenario.m_jobs.at(0);
        std::vector<int> const line = valuesOfLine(mk01File, 2);
        std::size_t nmbAlternatives = 0;
        // Position 0 holds the number of operations. Each operation then has its number of
        // alternatives, followed by a machine and a time for each of them. For "6 2 1 5 3 4 ..."
        // the first count is 2 at position 1, and the next count stands at 1 + 1 + 2 * 2 = 6.
        for (std::size_t position = 1, operation = 0; operation < static_cast<std::size_t>(line.at(0)); ++operation) {
            nmbAlternatives += static_cast<std::size_t>(line.at(position));
            position += 1 + 2 * static_cast<std::size_t>(line.at(position));
        }
        EXPECT_EQ(nmbAlternatives, nmbOperationsWithResources(job));
        // Operation 0 opens the group of alternatives, so the first alternative is operation 1.
        // Its machine 1 at position 2 becomes resource index 0, and its time 5 stands at position
        // 3.
        EXPECT_EQ(scheduler::ResourceDemand(static_cast<unsigned>(line.at(2) - 1), false), job.m_operations.at(1).m_resources.at(0));
        EXPECT_EQ(base::Duration(line.at(3)), job.m_operations.at(1).m_processingDuration);
    }
}

}  // namespace
}  // namespace importer::test
