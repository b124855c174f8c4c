#pragma once

#include <streambuf>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace importer {

// Reads a file in blocks as text whose line ends read as LF, also where a CR LF
// pair straddles two blocks: LF, CR LF (Windows) and, for the line-based
// formats, a CR alone (old Mac files), so that no CR is left in their text.
// XML documents keep a CR alone, since XML has rules of its own for it.
// Memory stays one block whatever the size of the file. Only regular files
// (links followed) are read; opening never waits, so a FIFO or device put in a
// file's place is refused instead of blocking.
class TextFileStreambuf : public std::streambuf {
public:
    enum class LineEnds {
        Any,  // LF, CR LF and CR each end a line
        CrLf  // LF and CR LF; a CR alone stays in the text
    };

    explicit TextFileStreambuf(LineEnds a_lineEnds = LineEnds::Any);
    ~TextFileStreambuf() override;
    TextFileStreambuf(TextFileStreambuf const&) = delete;
    TextFileStreambuf& operator=(TextFileStreambuf const&) = delete;

    // False when the file cannot be opened or is not a regular file;
    // getOpenError then tells why.
    bool open(boost::filesystem::path const& a_path);
    // As open, but a file that cannot be opened for a reason of the system
    // raises base::Exception naming it and the reason (base/fileAccess.h);
    // false only when the path is no regular file.
    bool openOrRaise(boost::filesystem::path const& a_path);
    // Raises base::Exception "Cannot read" naming the file and the system's
    // reason when a read of it failed.
    void assertReadWhole(boost::filesystem::path const& a_path) const;
    // True when the last open failed because the path is no regular file.
    bool isNotRegularFile() const { return m_notRegularFile; }
    // The reason the last open failed, empty after a successful one.
    std::string const& getOpenError() const { return m_openError; }
    // The errno of a read that failed, which ends the input as the end of the
    // file does: a reader must not take what it got for the whole file. 0
    // when none did.
    int getReadError() const { return m_readError; }

protected:
    int_type underflow() override;

private:
    void close();

    int m_descriptor = -1;
    std::vector<char> m_buffer;
    LineEnds m_lineEnds;
    // A CR at the end of a block, decided by the next one (LineEnds::CrLf).
    bool m_pendingCarriageReturn = false;
    // The last character was a CR read as LF: an LF right after it is dropped.
    bool m_afterCarriageReturn = false;
    bool m_notRegularFile = false;
    int m_openErrno = 0;
    int m_readError = 0;
    std::string m_openError;
};

}  // namespace importer
