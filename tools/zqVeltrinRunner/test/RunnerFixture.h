#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include <boost/filesystem.hpp>

#include "base/persistence.h"
#include "scheduler/model/Parameters.h"

namespace zqVeltrinRunnerTest {

namespace fs = boost::filesystem;

// A fresh copy of the adapter's site fixture, with its output directory, as
// the working directory for the scope (paths in site.cfg count from there).
class SiteCopy {
public:
    SiteCopy() : m_previous(fs::current_path()), m_root(fs::temp_directory_path() / fs::unique_path("runner-%%%%-%%%%-%%%%")) {
        copyTree(SITE_DIR, m_root);
        fs::create_directory(m_root / "output");
        fs::current_path(m_root);
    }
    ~SiteCopy() {
        boost::system::error_code ignored;
        fs::current_path(m_previous, ignored);
        fs::remove_all(m_root, ignored);
    }
    SiteCopy(SiteCopy const&) = delete;
    SiteCopy& operator=(SiteCopy const&) = delete;

    fs::path const& root() const { return m_root; }

    static void write(fs::path const& a_path, std::string const& a_text, bool a_append = false) {
        std::ofstream file(a_path.string(), std::ios::binary | (a_append ? std::ios::app : std::ios::trunc));
        file << a_text;
    }
    static std::string read(fs::path const& a_path) {
        std::ifstream file(a_path.string(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Parameters that keep the engine busy for a long time: many greedy
    // constructions with hill climbing on one thread.
    static void writeBusyParameters() {
        scheduler::Parameters parameters;
        parameters.m_nmbInitialSolutions = 100000000;
        parameters.m_maxNmbThreads = 2;
        parameters.m_performHillClimbing = true;
        base::persistence::saveToFile(L"busy.parameters.xml", parameters);
        write("site.cfg", "SCHEDULER_PARAMETERS_PATH=busy.parameters.xml\n", true);
    }
    static void setSolvingDuration(int a_seconds) {
        write("site.cfg", "SOLVING_DURATION_IN_SECONDS=" + std::to_string(a_seconds) + "\n", true);
    }

private:
    static void copyTree(fs::path const& a_source, fs::path const& a_target) {
        fs::create_directories(a_target);
        for (fs::directory_iterator entry(a_source), end; entry != end; ++entry) {
            fs::path const target = a_target / entry->path().filename();
            if (fs::is_directory(entry->status())) {
                copyTree(entry->path(), target);
            } else {
                fs::copy_file(entry->path(), target);
            }
        }
    }

    fs::path m_previous;
    fs::path m_root;
};

}  // namespace zqVeltrinRunnerTest
