#include "zqVeltrinAdapter/textStream.h"

#include <iterator>
#include <string>

#include "importer/TextFileStreambuf.h"

namespace zqVeltrinAdapter {

std::istringstream openText(boost::filesystem::path const& a_path) {
    importer::TextFileStreambuf file;
    if (!file.open(a_path)) {
        return std::istringstream();
    }
    return std::istringstream(std::string(std::istreambuf_iterator<char>(&file), std::istreambuf_iterator<char>()));
}

}  // namespace zqVeltrinAdapter
