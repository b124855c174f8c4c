#pragma once

#include <cstdint>
#include <string>

namespace base::filename {

// A narrow string of the same length: ASCII characters kept, every other
// character replaced by '?'. Independent of the process locale.
std::string toStdString(std::wstring a_name);

// The file-system form of the name: its UTF-8 encoding. Independent of the
// process locale, so an unusable LANG cannot break file access.
std::string toFsString(std::wstring a_name);

// The wide name of a file-system (UTF-8) name, the inverse of toFsString; a
// byte that starts no complete sequence stands for itself.
std::wstring fromFsString(std::string const& a_name);

}  // namespace base::filename
