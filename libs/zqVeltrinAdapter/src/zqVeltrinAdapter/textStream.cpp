#include "zqVeltrinAdapter/textStream.h"

#include "importer/textFile.h"

namespace zqVeltrinAdapter {

std::istringstream openText(boost::filesystem::path const& a_path) {
    return std::istringstream(importer::readTextFile(a_path).value_or(std::string()));
}

}  // namespace zqVeltrinAdapter
