#pragma once

#include <boost/filesystem/path.hpp>

namespace base {

// Checks of the paths a run is started with. Each returns when the path is in
// the required state and otherwise throws FilesystemException (without a log
// record: the caller reports it). A path whose status cannot be queried for
// another reason than its absence, or a directory that cannot be listed,
// raises base::Exception naming it and the system's reason
// (base/fileAccess.h).

// "<path> does not exist." unless the path names an entry of any kind.
void assertExists(boost::filesystem::path const& a_path);
// "<path> already exists." when it names an entry.
void assertExistsNot(boost::filesystem::path const& a_path);
// "<path> is not a directory." unless it is one.
void assertIsDirectory(boost::filesystem::path const& a_path);
// "<path> is not a directory." unless it is one (also when it is missing);
// "<path> is not an empty directory." when it has an entry.
void assertDirectoryIsEmpty(boost::filesystem::path const& a_path);

}  // namespace base
