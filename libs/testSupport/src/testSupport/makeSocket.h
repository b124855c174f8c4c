#pragma once

#include <boost/filesystem/path.hpp>

namespace testSupport {

// Leaves a Unix domain socket at a_path, for tests of paths that are no
// regular files. Raises std::system_error when it cannot be made.
void makeSocket(boost::filesystem::path const& a_path);

}  // namespace testSupport
