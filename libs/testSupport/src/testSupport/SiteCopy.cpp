/*
 * Fills a temporary directory with the site's files and only then enters it, all in the
 * constructor's initializer list. The file helpers are static, so a relative path given to them
 * counts from the working directory of the moment.
 */
#include "testSupport/SiteCopy.h"

#include <fstream>
#include <iterator>

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace testSupport {

namespace {

void copyTree(fs::path const& a_source, fs::path const& a_target) {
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

// The root, filled with the copy of the site and its output directory.
fs::path const& filled(fs::path const& a_root, fs::path const& a_site) {
    // The working directory has not changed yet, so a relative a_site still counts from the
    // caller's.
    if (!a_site.empty()) {
        copyTree(a_site, a_root);
        // An "output" directory that came with the copy is no error: create_directory then just
        // returns false.
        fs::create_directory(a_root / "output");
    }
    return a_root;
}

}  // namespace

SiteCopy::SiteCopy(fs::path const& a_site, std::string const& a_prefix)
    : m_directory(a_prefix), m_workingDirectory(filled(m_directory.path(), a_site)) {}

void SiteCopy::write(fs::path const& a_path, std::string const& a_text, bool a_append) {
    std::ofstream file(a_path.string(), std::ios::binary | (a_append ? std::ios::app : std::ios::trunc));
    file << a_text;
}

std::string SiteCopy::read(fs::path const& a_path) {
    std::ifstream file(a_path.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace testSupport
