/*
 * Closes the owned descriptor on destruction or replacement; a negative value means none is owned.
 */
#include "base/log/ScopedDescriptor.h"

#include <unistd.h>

namespace base::log {

ScopedDescriptor::~ScopedDescriptor() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

ScopedDescriptor& ScopedDescriptor::operator=(ScopedDescriptor&& a_other) noexcept {
    // Without this check, self-assignment would close the descriptor and keep its number.
    if (this != &a_other) {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        m_descriptor = a_other.release();
    }
    return *this;
}

int ScopedDescriptor::release() {
    int const descriptor = m_descriptor;
    // The destructor then skips its close, leaving that to the caller.
    m_descriptor = -1;
    return descriptor;
}

}  // namespace base::log
