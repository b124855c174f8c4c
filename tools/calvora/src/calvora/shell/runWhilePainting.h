#pragma once

#include <functional>

namespace calvora {

// Runs a_work on a thread of its own while this thread, the window's, goes on
// painting: it handles every event but the user's input (mouse, keys, the
// closing of a window), which waits until the work is done. Returns then, and
// throws what the work threw. The refusals the work raises are not logged on
// its thread (see refusals.h): the caller reports them. The work must not
// touch the window or its models.
void runWhilePainting(std::function<void()> const& a_work);

}  // namespace calvora
