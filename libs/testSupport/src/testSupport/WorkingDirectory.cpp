/*
 * Notes the current directory before leaving it. The way back ignores errors, such as a directory
 * removed meanwhile, since a destructor must not throw.
 */
#include "testSupport/WorkingDirectory.h"

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace testSupport {

WorkingDirectory::WorkingDirectory(fs::path const& a_directory) : m_previous(fs::current_path()) {
    fs::current_path(a_directory);
}

WorkingDirectory::~WorkingDirectory() {
    boost::system::error_code ignored;
    fs::current_path(m_previous, ignored);
}

}  // namespace testSupport
