#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace zqAdapter {

// A file written in place of a target: the text goes to a new file beside the
// target, which commit() renames over it once everything is written. Until
// then the target stays as it was; a failure, or destruction without commit,
// removes the new file. Errors raise base::Exception "Cannot save '<target>': "
// and the system's reason.
class ReplacingFile : private std::streambuf {
public:
    explicit ReplacingFile(boost::filesystem::path const& a_target);
    ~ReplacingFile() override;
    ReplacingFile(ReplacingFile const&) = delete;
    ReplacingFile& operator=(ReplacingFile const&) = delete;

    // The stream to write the text to; it fails once a write has failed.
    std::ostream& stream() { return m_stream; }

    // Raises when a write has failed.
    void checkWrites();
    // Writes what is buffered, closes the new file and renames it over the target.
    void commit();

private:
    int overflow(int a_c) override;
    int sync() override;
    // Writes the buffered text; false after a failed write (m_error holds its errno).
    bool drain();
    [[noreturn]] void fail(std::string const& a_reason);

    boost::filesystem::path m_target;
    boost::filesystem::path m_temporary;
    int m_descriptor = -1;
    int m_error = 0;
    std::vector<char> m_buffer;
    std::ostream m_stream;
};

}  // namespace zqAdapter
