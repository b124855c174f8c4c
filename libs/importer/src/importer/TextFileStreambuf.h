#pragma once

#include <fstream>
#include <streambuf>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace importer {

// Reads a file in blocks as text in which a carriage return before a line feed
// belongs to the line end: every CR LF pair reads as LF, also across blocks.
// Memory stays one block whatever the size of the file.
class TextFileStreambuf : public std::streambuf {
public:
    TextFileStreambuf();

    // False when the file cannot be opened.
    bool open(boost::filesystem::path const& a_path);

protected:
    int_type underflow() override;

private:
    std::filebuf m_file;
    std::vector<char> m_buffer;
    bool m_pendingCarriageReturn = false;
};

}  // namespace importer
