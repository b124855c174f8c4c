#include "importer/textFile.h"

#include <fstream>

namespace importer {

boost::optional<std::string> readFirstLine(boost::filesystem::path const& a_path) {
    std::filebuf file;
    if (file.open(a_path.c_str(), std::ios::in | std::ios::binary) == nullptr) {
        return boost::none;
    }
    std::string line;
    int c = file.sbumpc();
    while (c != std::char_traits<char>::eof() && c != '\n' && line.size() < MAX_FIRST_LINE_LENGTH) {
        line.push_back(static_cast<char>(c));
        c = file.sbumpc();
    }
    if (c == '\n' && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace importer
