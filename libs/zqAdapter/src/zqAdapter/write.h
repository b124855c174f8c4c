#pragma once

#include <boost/filesystem/path.hpp>

#include "zqAdapter/Response.h"

namespace zqAdapter {

// Writes the response as a ZQ XML response file (UTF-8, indented by four
// blanks). The file is replaced only once the whole document is written: a
// failure raises base::Exception naming the file and the reason, keeps an
// existing file as it was and leaves no temporary file.
void write(Response const& a_response, boost::filesystem::path const& a_file);

}  // namespace zqAdapter
