/*
 * Writes a fixed name, since the move has no data to show.
 */
#include "scheduler/graph/NopMove.h"

#include <ostream>

namespace scheduler {

std::ostream& operator<<(std::ostream& a_stream, NopMove const& /*a_move*/) { return a_stream << "NopMove"; }

}  // namespace scheduler
