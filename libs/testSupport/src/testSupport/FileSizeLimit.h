#pragma once

#include <sys/resource.h>

namespace testSupport {

// Holds the size of files this process may write to a_bytes while it lives;
// SIGXFSZ is ignored meanwhile, as the programs ignore it, so that a write
// beyond fails with EFBIG ("File too large") instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t a_bytes);
    ~FileSizeLimit();
    FileSizeLimit(FileSizeLimit const&) = delete;
    FileSizeLimit& operator=(FileSizeLimit const&) = delete;

private:
    rlimit m_previous{};
    void (*m_signal)(int);
};

}  // namespace testSupport
