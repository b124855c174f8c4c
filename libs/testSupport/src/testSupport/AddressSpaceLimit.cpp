/*
 * Caps the process's soft address-space limit at its present size plus a headroom, and puts the
 * saved limit back on destruction.
 */
#include "testSupport/AddressSpaceLimit.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

namespace testSupport {

AddressSpaceLimit::AddressSpaceLimit(std::size_t a_headroom) {
    EXPECT_EQ(::getrlimit(RLIMIT_AS, &m_previous), 0);
    std::size_t size = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> size;
    rlimit limit = m_previous;
    // statm counts in pages: 1000 pages of 4096 bytes and a headroom of 1000000 give 5096000
    // bytes.
    limit.rlim_cur = size * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + a_headroom;
    EXPECT_EQ(::setrlimit(RLIMIT_AS, &limit), 0) << std::strerror(errno);
}

AddressSpaceLimit::~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &m_previous); }

}  // namespace testSupport
