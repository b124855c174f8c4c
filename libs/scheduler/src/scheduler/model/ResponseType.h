#pragma once

#include <iosfwd>

namespace scheduler {

// The kind of report a response is; stored as its integer value.
enum class ResponseType {
    Invalid = 0,       // never filled, never emitted
    Incomplete = 1,    // partial schedule while no construction has completed
    Initial = 2,       // first complete best solution
    Updated = 3,       // current schedule of a run
    Intermediate = 4,  // a step of a rearrangement
    Improved = 5,      // new strictly better best solution
    Final = 6          // best solution at the end of the run
};

// Writes the enumerator's name; nothing for a value outside the enumeration.
std::ostream& operator<<(std::ostream& a_stream, ResponseType a_type);

}  // namespace scheduler
