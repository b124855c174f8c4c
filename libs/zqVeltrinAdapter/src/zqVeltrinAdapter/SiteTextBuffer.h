#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace zqVeltrinAdapter {

// The text of a site file (the configuration or a CSV export), read from a
// regular file a block at a time (links followed; opening never waits), with
// its line ends (LF, CR LF and a CR alone) read as LF. Each byte is judged as
// it is read: the text ends before the first byte that no text file of a site
// holds there, a NUL byte or the byte that makes a line longer than
// LONGEST_LINE, and where a read fails; nothing after it is read. Memory stays
// one block, whatever the file holds.
class SiteTextBuffer : public std::streambuf {
public:
    // Far longer than any line of a site file: a row of an export takes some
    // hundred bytes, a line of the configuration a path.
    static constexpr std::size_t LONGEST_LINE = 64 * 1024;

    // Why the text ended before the end of the file.
    enum class Stop { None, NulByte, LongLine, ReadError };

    SiteTextBuffer();
    // Opens the file as openOrRaise does.
    explicit SiteTextBuffer(boost::filesystem::path const& a_path);
    ~SiteTextBuffer() override;
    SiteTextBuffer(SiteTextBuffer const&) = delete;
    SiteTextBuffer& operator=(SiteTextBuffer const&) = delete;

    // False when the file cannot be opened or is no regular file.
    bool open(boost::filesystem::path const& a_path);
    // As open, raising base::Exception as every reader does when the file
    // cannot be opened ("Cannot open") or is no regular file.
    void openOrRaise(boost::filesystem::path const& a_path);

    Stop getStop() const { return m_stop; }
    // True when the text ended early within the line of that number (the
    // first line is 1), which is then cut there.
    bool stopsIn(unsigned a_line) const { return m_stop != Stop::None && m_stopLine == a_line; }
    // Reads on to the end of the text, holding none of it.
    void skipRest();
    // Why the text ended early: "it holds a NUL byte at line 3, column 12,
    // which no text file holds", "line 3 is longer than 65536 bytes, ...", or
    // the system's reason of a failed read; empty when it did not.
    std::string describeStop() const;
    // Raises base::Exception "Cannot read "<path>": " and describeStop()
    // (zqVeltrinAdapter::Exception for what the file holds).
    [[noreturn]] void raiseStop(boost::filesystem::path const& a_path) const;
    // The bytes taken from the file so far.
    std::uint64_t getNmbBytesRead() const { return m_nmbBytesRead; }

protected:
    int_type underflow() override;

private:
    void close();
    void stop(Stop a_stop, std::size_t a_column);
    // Judge a block just read and return the end of what it hands out: a
    // block without a CR (the common case) is only scanned for line feeds and
    // a NUL byte and left as it is; one with a CR is taken byte by byte, its
    // CRs made LFs.
    char* judgeLines(char* a_data, std::size_t a_size);
    char* judgeBytes(char* a_data, std::size_t a_size);

    int m_descriptor = -1;
    int m_openError = 0;
    std::vector<char> m_buffer;
    // The line and column (bytes of the line so far) reached.
    unsigned m_line = 1;
    std::size_t m_column = 0;
    // The last byte was a CR read as LF: an LF right after it is dropped.
    bool m_afterCarriageReturn = false;
    // The block begins with such an LF, which is not handed out.
    bool m_skipLineFeed = false;
    Stop m_stop = Stop::None;
    unsigned m_stopLine = 0;
    std::size_t m_stopColumn = 0;
    int m_readError = 0;
    std::uint64_t m_nmbBytesRead = 0;
};

}  // namespace zqVeltrinAdapter
