/*
 * Counts each thread's live objects, so the end of a nested one leaves isActive true.
 */
#include "base/DeferredExceptionLog.h"

namespace base {

namespace {
thread_local unsigned t_nmbDeferrals = 0;
}  // namespace

DeferredExceptionLog::DeferredExceptionLog() noexcept { ++t_nmbDeferrals; }

// Must run on the constructing thread; on another, a count of zero would wrap.
DeferredExceptionLog::~DeferredExceptionLog() { --t_nmbDeferrals; }

bool DeferredExceptionLog::isActive() noexcept { return t_nmbDeferrals != 0; }

}  // namespace base
