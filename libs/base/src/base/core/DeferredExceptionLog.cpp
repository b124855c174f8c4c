#include "base/core/DeferredExceptionLog.h"

#include "base/core/Exception.h"

namespace base {

namespace {
// The innermost object on this thread; each links to the one around it.
thread_local DeferredExceptionLog const* t_innermost = nullptr;
}  // namespace

DeferredExceptionLog::DeferredExceptionLog() noexcept : DeferredExceptionLog(&takes<Exception>) {}

DeferredExceptionLog::DeferredExceptionLog(Takes a_takes) noexcept : m_takes(a_takes), m_outer(t_innermost) {
    t_innermost = this;
}

DeferredExceptionLog::~DeferredExceptionLog() { t_innermost = m_outer; }

bool DeferredExceptionLog::defers(std::exception const& a_exception) noexcept {
    for (DeferredExceptionLog const* log = t_innermost; log != nullptr; log = log->m_outer) {
        if (log->m_takes(a_exception)) {
            return true;
        }
    }
    return false;
}

}  // namespace base
