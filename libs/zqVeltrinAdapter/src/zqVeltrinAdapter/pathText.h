#pragma once

#include <string>

#include <boost/filesystem/path.hpp>

namespace zqVeltrinAdapter {

// The path's bytes (UTF-8 on Linux) as the wide name the persistence functions
// take, independent of the process locale. Invalid bytes become U+FFFD.
std::wstring toWide(boost::filesystem::path const& a_path);

}  // namespace zqVeltrinAdapter
