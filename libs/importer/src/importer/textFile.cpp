/*
 * Fetches the start of a file character by character, so the result stays bounded even when no
 * line end comes.
 */
#include "importer/textFile.h"

#include "importer/TextFileStreambuf.h"

namespace importer {

boost::optional<std::string> readFirstLine(boost::filesystem::path const& a_path) {
    TextFileStreambuf file;
    if (!file.openOrRaise(a_path)) {
        return boost::none;
    }
    std::string line;
    int c = file.sbumpc();
    while (c != std::char_traits<char>::eof() && c != '\n' && line.size() < MAX_FIRST_LINE_LENGTH) {
        line.push_back(static_cast<char>(c));
        c = file.sbumpc();
    }
    // Reaching eof does not tell a complete line from a failed read.
    file.assertReadWhole(a_path);
    return line;
}

}  // namespace importer
