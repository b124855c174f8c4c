#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

namespace base {

// Reads through to another stream buffer, one character at a time, so that it
// never takes more from the source than its reader consumes. Text handed to
// pushBack() is served again before the rest of the source.
class PushbackStreambuf : public std::streambuf {
public:
    explicit PushbackStreambuf(std::streambuf& a_source);

    // The text is read next, before anything not yet pushed back.
    void pushBack(std::string const& a_text);
    // The number of characters pushed back and not read again yet.
    std::size_t getPendingSize() const { return static_cast<std::size_t>(egptr() - gptr()); }

protected:
    int_type underflow() override;
    int_type uflow() override;
    // A character put back is read again next.
    int_type pbackfail(int_type a_c) override;

private:
    std::streambuf& m_source;
    std::string m_pending;
};

}  // namespace base
