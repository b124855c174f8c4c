#pragma once

#include <boost/filesystem/path.hpp>

#include "zqAdapter/Request.h"

namespace zqAdapter {

// Reads every ZQ XML list file (".xml") of the directory, in the order of the
// file names; subdirectories and files whose root element names no list are
// skipped. Raises zqAdapter::Exception for a missing directory, a list file
// without exactly one root element, a list given twice, a foreign element in a
// list and a directory without lots; the errors of the XML parser (naming file
// and line), of the property-tree library and of the file system pass as they
// are, a record error after a log record naming its file and position.
Request read(boost::filesystem::path const& a_directory);

}  // namespace zqAdapter
