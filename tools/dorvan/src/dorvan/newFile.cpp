/*
 * Writes the contents to a temporary file first and commits it under a free name only afterwards.
 */
#include "dorvan/newFile.h"

#include "base/files/TemporaryFile.h"

namespace dorvan {

namespace {

// The largest number of names tried before giving up.
unsigned const MAX_NMB_CANDIDATES = 10000;

}  // namespace

boost::filesystem::path writeNewFile(boost::filesystem::path const& a_directory,
                                     std::function<std::string(unsigned)> const& a_nameOf,
                                     std::string const& a_contents) {
    base::TemporaryFile file(a_directory / a_nameOf(1), base::TemporaryFile::Mode::CreateNew);
    file.getStream().write(a_contents.data(), static_cast<std::streamsize>(a_contents.size()));
    // The limit ends the search even when a_nameOf keeps returning names that are taken.
    return file.commitAsNew(a_nameOf, MAX_NMB_CANDIDATES);
}

}  // namespace dorvan
