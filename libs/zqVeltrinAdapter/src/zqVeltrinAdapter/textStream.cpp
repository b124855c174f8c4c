/*
 * Reads a whole text file into memory and hands it out as a string stream, so that parsing holds
 * no open file; on failure one function raises and the other returns none.
 */
#include "zqVeltrinAdapter/textStream.h"

#include <string>

#include "base/fileAccess.h"
#include "importer/TextFileStreambuf.h"

namespace zqVeltrinAdapter {

namespace {

// The whole text, taken a block at a time.
std::string readAll(importer::TextFileStreambuf& a_file) {
    std::string text;
    char block[64 * 1024];
    for (std::streamsize read = 0; (read = a_file.sgetn(block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(read));
    }
    return text;
}

}  // namespace

std::istringstream openText(boost::filesystem::path const& a_path) {
    importer::TextFileStreambuf file;
    if (!file.openOrRaise(a_path)) {
        base::raiseNotRegularFile(a_path);
    }
    std::string text = readAll(file);
    // readAll stops at the first read that gives nothing and reports no error, so this check keeps
    // a partly read text from being returned.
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
