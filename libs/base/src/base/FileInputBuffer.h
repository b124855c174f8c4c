#pragma once

#include <streambuf>
#include <string>
#include <vector>

#include <boost/container/vector.hpp>

namespace base {

// Reads a regular file (links followed) in blocks. Opening never waits: a FIFO
// or device put in a file's place is refused instead of blocking the program.
class FileInputBuffer : public std::streambuf {
public:
    FileInputBuffer();
    ~FileInputBuffer() override;
    FileInputBuffer(FileInputBuffer const&) = delete;
    FileInputBuffer& operator=(FileInputBuffer const&) = delete;

    // False when the file cannot be opened or is no regular file; a_reason
    // then holds the system's text or "not a regular file".
    bool open(std::string const& a_path, std::string& a_reason);
    // The errno of the last open that failed for a reason of the system; 0
    // when it succeeded or the path is no regular file.
    int getOpenError() const { return m_openError; }
    // Appends what is left of the file (to a vector that does not clear its
    // room first); false after a read error, with the system's text in a_reason.
    bool readAll(boost::container::vector<char>& a_contents, std::string& a_reason);
    // The errno of a read that failed (while the buffer was read as a stream,
    // where it ends the input as the end of the file does, or by readAll); 0
    // when none did.
    int getReadError() const { return m_readError; }

protected:
    int_type underflow() override;

private:
    void close();

    int m_descriptor = -1;
    int m_openError = 0;
    int m_readError = 0;
    std::vector<char> m_buffer;
};

}  // namespace base
