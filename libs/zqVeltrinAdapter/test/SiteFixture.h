#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/optional/optional_io.hpp>

#include "testSupport/LogCapture.h"

namespace zqVeltrinAdapter::test {

namespace fs = boost::filesystem;

// A fresh copy of the site in data/site (or an empty directory) as the working
// directory, since the paths of a site configuration count from there. The
// output directory is created here: git keeps no empty directory.
class SiteDirectory {
public:
    explicit SiteDirectory(bool a_copySite = true)
        : m_previous(fs::current_path()), m_root(fs::temp_directory_path() / fs::unique_path("veltrin-%%%%-%%%%-%%%%")) {
        if (a_copySite) {
            copyTree(fs::path(TEST_DATA_DIR) / "site", m_root);
            fs::create_directory(m_root / "output");
        } else {
            fs::create_directories(m_root);
        }
        fs::current_path(m_root);
    }
    ~SiteDirectory() {
        boost::system::error_code ignored;
        fs::current_path(m_previous, ignored);
        fs::remove_all(m_root, ignored);
    }
    SiteDirectory(SiteDirectory const&) = delete;
    SiteDirectory& operator=(SiteDirectory const&) = delete;

    fs::path const& root() const { return m_root; }

    static void write(fs::path const& a_path, std::string const& a_text) {
        std::ofstream file(a_path.string(), std::ios::binary | std::ios::trunc);
        file << a_text;
    }
    static std::string readAll(fs::path const& a_path) {
        std::ifstream file(a_path.string(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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

// The messages of the captured records of a severity and channel.
inline std::vector<std::string> messages(testSupport::LogCapture const& a_capture, base::log::Severity a_severity,
                                         std::string const& a_channel = "zqVeltrinAdapter") {
    std::vector<std::string> result;
    for (auto const& entry : a_capture.entries()) {
        if (entry.severity == a_severity && entry.channel == a_channel) {
            result.push_back(entry.message);
        }
    }
    return result;
}

// How many of the messages begin with the text.
inline std::size_t countStartingWith(std::vector<std::string> const& a_messages, std::string const& a_text) {
    std::size_t count = 0;
    for (auto const& message : a_messages) {
        count += message.compare(0, a_text.size(), a_text) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace zqVeltrinAdapter::test
