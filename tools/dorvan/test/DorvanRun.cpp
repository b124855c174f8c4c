/*
 * Prepares the directories and files that the tests of the built program run on, and sorts the
 * files a run leaves behind. SetUp makes the empty input and output directories before each test;
 * a test then fills the input itself or calls prepareTree for the whole fixture tree. Afterwards
 * resultsByBase groups the output by name without the time stamp, which a test cannot predict.
 */
#include "DorvanRun.h"

#include <regex>

#include <boost/filesystem/operations.hpp>

#include "importer/Collection.h"

namespace dorvanTest {

bool contains(std::string const& a_text, std::string const& a_part) { return a_text.find(a_part) != std::string::npos; }

std::map<std::string, std::vector<std::string>> resultsByBase(fs::path const& a_out, std::string const& a_extension) {
    // The pattern ends in a backslash that escapes the first character of a_extension, so the
    // extension has to begin with its dot. The optional "-<digits>" after the milliseconds also
    // belongs to the stamp: "list/a_<time stamp>-1.response.xml" has the base "list/a".
    std::regex const pattern("(.*)_\\d{4}-\\d\\d-\\d\\dT\\d{6}\\.\\d{3}(-\\d+)?\\" + a_extension);
    std::map<std::string, std::vector<std::string>> results;
    for (std::string const& name : listFiles(a_out)) {
        std::smatch match;
        if (std::regex_match(name, match, pattern)) {
            // Names of another form are left out, so a caller that wants to rule out stray files
            // has to look at listFiles itself.
            results[match[1]].push_back(name);
        }
    }
    return results;
}

void DorvanRun::SetUp() {
    // The parameters directory is not made here; it appears with the first writeParameters into
    // it.
    fs::create_directories(m_in);
    fs::create_directories(m_out);
}

void DorvanRun::prepareTree() {
    for (fs::recursive_directory_iterator it(fs::path(TEST_DATA_DIR) / "tree"), end; it != end; ++it) {
        fs::path const target = m_in / fs::relative(it->path(), fs::path(TEST_DATA_DIR) / "tree");
        if (fs::is_directory(it->path())) {
            // The iterator gives a directory before its entries, so the target directory exists by
            // the time a file is copied into it.
            fs::create_directories(target);
        } else {
            fs::copy_file(it->path(), target);
        }
    }
    // The stored request differs from a.fjs in its seed and has no identifier, so its results are
    // named after its file alone.
    scheduler::Request stored = importer::Collection::instance().getRequests(m_in / "x" / "a.fjs").at(0);
    stored.m_identifier.clear();
    stored.m_parameters.m_randomSeed = 5;
    fs::create_directories(m_in / "stored");
    save(m_in / "stored" / "s.request.xml", stored);
    writeParameters(m_parameters / "p" / "list.parameters.xml", listSchedulingParameters(2));
    writeText(m_parameters / "notes.txt", "not a parameter set");
}

scheduler::Request DorvanRun::storedRequest() {
    scheduler::Request request =
        importer::Collection::instance().getRequests(fs::path(TEST_DATA_DIR) / "tree" / "x" / "a.fjs").at(0);
    request.m_identifier.clear();
    request.m_parameters = listSchedulingParameters(1);
    return request;
}

void DorvanRun::writeParameters(fs::path const& a_file, scheduler::Parameters const& a_parameters) {
    // Makes the missing parent directories too, so a test can place a set in a subfolder such as
    // "p" in one call.
    fs::create_directories(a_file.parent_path());
    save(a_file, a_parameters);
}

}  // namespace dorvanTest
