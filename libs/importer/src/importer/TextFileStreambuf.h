#pragma once

#include <streambuf>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace importer {

// Reads a file in blocks as text in which a carriage return before a line feed
// belongs to the line end: every CR LF pair reads as LF, also across blocks.
// Memory stays one block whatever the size of the file. Only regular files
// (links followed) are read; opening never waits, so a FIFO or device put in a
// file's place is refused instead of blocking.
class TextFileStreambuf : public std::streambuf {
public:
    TextFileStreambuf();
    ~TextFileStreambuf() override;
    TextFileStreambuf(TextFileStreambuf const&) = delete;
    TextFileStreambuf& operator=(TextFileStreambuf const&) = delete;

    // False when the file cannot be opened or is not a regular file;
    // getOpenError then tells why.
    bool open(boost::filesystem::path const& a_path);
    // True when the last open failed because the path is no regular file.
    bool isNotRegularFile() const { return m_notRegularFile; }
    // The reason the last open failed, empty after a successful one.
    std::string const& getOpenError() const { return m_openError; }

protected:
    int_type underflow() override;

private:
    void close();

    int m_descriptor = -1;
    std::vector<char> m_buffer;
    bool m_pendingCarriageReturn = false;
    bool m_notRegularFile = false;
    std::string m_openError;
};

}  // namespace importer
