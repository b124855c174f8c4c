#pragma once

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "testSupport/SiteCopy.h"
#include "testSupport/instrumentedBuild.h"

namespace programTest {

inline std::string const CASE_DATA = std::string(GANTT_PNG_DATA_DIR) + "/twoJobs.";
inline std::string const CASE_PARAMETERS = std::string(GANTT_PNG_DATA_DIR) + "/../../common/listLateAcceptance.parameters.xml";

// The working directory of a case:
//   req.xml, resp.xml        the drawing fixture
//   fab/                     the ZQ fixture
//   site.cfg, input/, output/ the Veltrin fixture
//   params.xml               a parameters archive
//   in/a.request.xml         dorvan's input, results/ its empty output directory
//   sub/                     an empty directory, for ".." forms
inline void prepare(boost::filesystem::path const& a_root) {
    auto const copyTree = [](boost::filesystem::path const& a_from, boost::filesystem::path const& a_to) {
        boost::filesystem::create_directories(a_to);
        for (boost::filesystem::recursive_directory_iterator it(a_from), end; it != end; ++it) {
            boost::filesystem::path const target = a_to / boost::filesystem::relative(it->path(), a_from);
            if (boost::filesystem::is_directory(it->status())) {
                boost::filesystem::create_directories(target);
            } else {
                boost::filesystem::copy_file(it->path(), target);
            }
        }
    };
    boost::filesystem::copy_file(CASE_DATA + "request.xml", a_root / "req.xml");
    boost::filesystem::copy_file(CASE_DATA + "response.xml", a_root / "resp.xml");
    copyTree(ZQ_FAB_DIR, a_root / "fab");
    copyTree(VELTRIN_SITE_DIR, a_root);
    boost::filesystem::create_directories(a_root / "output");
    boost::filesystem::copy_file(CASE_PARAMETERS, a_root / "params.xml");
    boost::filesystem::create_directories(a_root / "in");
    boost::filesystem::copy_file(CASE_DATA + "request.xml", a_root / "in" / "a.request.xml");
    boost::filesystem::create_directories(a_root / "results");
    boost::filesystem::create_directories(a_root / "sub");
}

// Each program's command up to its own arguments, for a run in a case
// directory, with a short schedule where it schedules; each ends in a space.
struct CaseCommands {
    std::string zq = std::string(ZQ_BENCH) + " --seconds " + testSupport::scheduleTime(1) + " ";
    std::string veltrin = std::string(VELTRIN_BENCH) + " --seconds " + testSupport::scheduleTime(1) + " ";
    std::string runnerBench = std::string(RUNNER_BENCH) + " --seconds " + testSupport::scheduleTime(1) + " ";
    std::string runner = std::string(ZQVELTRINRUNNER) + " -i ";
    std::string gantt = std::string(GANTT_PNG) + " ";
    std::string chart = std::string(CHART_PNG) + " ";
    std::string dorvan = std::string(DORVAN) + " --maxTime " + testSupport::scheduleTime(200) + " ";
};

// Set-ups of a case: a symbolic link, or a hard link, at a_link to a_target.
inline std::function<void()> symbolicLink(char const* a_target, char const* a_link) {
    return [a_target, a_link] { boost::filesystem::create_symlink(a_target, a_link); };
}
inline std::function<void()> hardLink(char const* a_target, char const* a_link) {
    return [a_target, a_link] { boost::filesystem::create_hard_link(a_target, a_link); };
}

// Every entry below the directory: its kind and contents (a link's target).
inline std::map<std::string, std::string> snapshot(boost::filesystem::path const& a_root) {
    std::map<std::string, std::string> entries;
    for (boost::filesystem::recursive_directory_iterator it(a_root), end; it != end; ++it) {
        boost::filesystem::file_status const status = it->symlink_status();
        std::string const name = it->path().lexically_relative(a_root).string();
        if (name == "stdout.txt" || name == "stderr.txt") {
            continue;
        }
        entries[name] = boost::filesystem::is_symlink(status)     ? "link " + boost::filesystem::read_symlink(it->path()).string()
                        : boost::filesystem::is_directory(status) ? std::string("directory")
                                                   : testSupport::SiteCopy::read(it->path());
    }
    return entries;
}

// The lines of a program's standard error without its warning records:
// warnings about the fixture's data come before a refusal as records of
// their own.
inline std::vector<std::string> linesBesideWarnings(std::string const& a_err) {
    std::istringstream lines(a_err);
    std::vector<std::string> result;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("] [warning] ") == std::string::npos) {
            result.push_back(line);
        }
    }
    return result;
}

}  // namespace programTest
