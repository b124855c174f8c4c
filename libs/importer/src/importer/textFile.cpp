#include "importer/textFile.h"

#include <iterator>

#include <boost/filesystem/fstream.hpp>

namespace importer {

void foldLineEnds(std::string& a_text) {
    std::string::size_type const first = a_text.find("\r\n");
    if (first == std::string::npos) {
        return;
    }
    std::string::size_type target = first;
    for (std::string::size_type source = first; source < a_text.size(); ++source) {
        if (a_text[source] == '\r' && source + 1 < a_text.size() && a_text[source + 1] == '\n') {
            continue;
        }
        a_text[target++] = a_text[source];
    }
    a_text.resize(target);
}

boost::optional<std::string> readTextFile(boost::filesystem::path const& a_path) {
    boost::filesystem::ifstream file(a_path, std::ios::binary);
    if (!file) {
        return boost::none;
    }
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return boost::none;
    }
    foldLineEnds(text);
    return text;
}

boost::optional<std::string> readFirstLine(boost::filesystem::path const& a_path) {
    boost::filesystem::ifstream file(a_path, std::ios::binary);
    if (!file) {
        return boost::none;
    }
    std::string line;
    std::getline(file, line);
    if (!file.eof() && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace importer
