/*
 * Records up to MAX_FRAMES stack frames on construction and turns them into text once
 * getStackTrace is called.
 */
#include "calvora/OutOfMemory.h"

#include "base/core/stacktrace.h"

namespace calvora {

OutOfMemory::OutOfMemory() noexcept : m_nmbFrames(base::stacktrace::capture(m_frames, MAX_FRAMES)) {}

std::string OutOfMemory::getStackTrace() const { return base::stacktrace::toString(m_frames, m_nmbFrames); }

void OutOfMemory::handler() { throw OutOfMemory(); }

}  // namespace calvora
