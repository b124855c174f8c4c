/*
 * Sets the soft file-size limit with SIGXFSZ ignored, and undoes both on destruction.
 */
#include "testSupport/FileSizeLimit.h"

#include <csignal>

namespace testSupport {

FileSizeLimit::FileSizeLimit(rlim_t a_bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limit = m_previous;
    limit.rlim_cur = a_bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_previous);
    // Comes last, so that the signal stays ignored until the old limit is back.
    std::signal(SIGXFSZ, m_signal);
}

}  // namespace testSupport
