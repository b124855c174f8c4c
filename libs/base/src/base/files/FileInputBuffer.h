#pragma once

#include <streambuf>
#include <string>
#include <vector>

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
    // The errno of a read that failed (it ends the input as the end of the
    // file does); 0 when none did.
    int getReadError() const { return m_readError; }
    // The size of the file when it was opened.
    std::size_t getSize() const { return m_size; }

protected:
    int_type underflow() override;
    // Reads what the buffer does not hold straight into the caller's room.
    std::streamsize xsgetn(char* a_data, std::streamsize a_size) override;

private:
    void close();

    int m_descriptor = -1;
    int m_openError = 0;
    int m_readError = 0;
    std::size_t m_size = 0;
    std::vector<char> m_buffer;
};

}  // namespace base
