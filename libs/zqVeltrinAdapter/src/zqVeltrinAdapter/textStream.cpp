#include "zqVeltrinAdapter/textStream.h"

#include <iterator>
#include <string>

#include "base/raise.h"
#include "base/stringtools.h"
#include "importer/TextFileStreambuf.h"

namespace zqVeltrinAdapter {

namespace {

std::string readAll(importer::TextFileStreambuf& a_file) {
    return std::string(std::istreambuf_iterator<char>(&a_file), std::istreambuf_iterator<char>());
}

}  // namespace

std::istringstream openText(boost::filesystem::path const& a_path) {
    importer::TextFileStreambuf file;
    if (!file.openOrRaise(a_path)) {
        base::raise<base::Exception>(base::stringtools::concat("Cannot read ", a_path, ": not a regular file"));
    }
    std::string text = readAll(file);
    file.assertReadWhole(a_path);
    return std::istringstream(std::move(text));
}

boost::optional<std::istringstream> reopenText(boost::filesystem::path const& a_path) {
    importer::TextFileStreambuf file;
    if (!file.open(a_path)) {
        return boost::none;
    }
    std::string text = readAll(file);
    if (file.getReadError() != 0) {
        return boost::none;
    }
    return std::istringstream(std::move(text));
}

}  // namespace zqVeltrinAdapter
