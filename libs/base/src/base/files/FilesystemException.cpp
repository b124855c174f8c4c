/*
 * Builds the exception's text before the base class is constructed; the path "é.txt" with the
 * reason "is missing" reads "?.txt is missing".
 */
#include "base/files/FilesystemException.h"

#include <sstream>

#include "base/text/filename.h"

namespace base {

namespace {

std::string toString(std::wstring const& a_path, std::string const& a_reason) {
    std::ostringstream text;
    text << filename::toStdString(a_path) << ' ' << a_reason;
    return text.str();
}

}  // namespace

FilesystemException::FilesystemException(std::wstring const& a_path, std::string const& a_reason)
    : Exception(toString(a_path, a_reason)) {}

}  // namespace base
