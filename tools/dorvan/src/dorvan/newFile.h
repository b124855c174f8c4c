#pragma once

#include <functional>
#include <string>

#include <boost/filesystem/path.hpp>

namespace dorvan {

// Writes the contents to a temporary file in the directory (base::TemporaryFile)
// and links it under the first name a_nameOf(1), a_nameOf(2), ... that does
// not exist yet, so an existing file is never replaced and a killed run leaves
// no partly written file under a final name. Returns the path written. Throws
// base::Exception naming the file when anything fails; the temporary file is
// removed then.
boost::filesystem::path writeNewFile(boost::filesystem::path const& a_directory,
                                     std::function<std::string(unsigned)> const& a_nameOf,
                                     std::string const& a_contents);

}  // namespace dorvan
