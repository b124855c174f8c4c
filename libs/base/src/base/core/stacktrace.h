#pragma once

#include <cstddef>
#include <string>

namespace base::stacktrace {

// The call stack of the calling thread as text, one numbered line per frame;
// empty when no frame could be captured.
std::string toString();

// The call stack of the calling thread as frame addresses, its caller first,
// taken without allocating memory (so also where memory is exhausted), into
// a_frames, which holds a_maxFrames addresses: at most a_maxFrames - 1 frames
// and an end mark. Returns how many frames were taken.
std::size_t capture(void const** a_frames, std::size_t a_maxFrames) noexcept;

// Frames taken by capture, as toString writes a call stack.
std::string toString(void const* const* a_frames, std::size_t a_nmbFrames);

}  // namespace base::stacktrace
