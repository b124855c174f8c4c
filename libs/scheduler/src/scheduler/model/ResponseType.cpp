/*
 * Writes a response type to a stream as its enumerator's name. The switch has no default label, so
 * compilers that warn about unhandled enumerators can point out a new one added without a name.
 */
#include "scheduler/model/ResponseType.h"

#include <ostream>

namespace scheduler {

std::ostream& operator<<(std::ostream& a_stream, ResponseType a_type) {
    switch (a_type) {
        case ResponseType::Invalid:
            return a_stream << "Invalid";
        case ResponseType::Incomplete:
            return a_stream << "Incomplete";
        case ResponseType::Initial:
            return a_stream << "Initial";
        case ResponseType::Updated:
            return a_stream << "Updated";
        case ResponseType::Intermediate:
            return a_stream << "Intermediate";
        case ResponseType::Improved:
            return a_stream << "Improved";
        case ResponseType::Final:
            return a_stream << "Final";
    }
    // Reached only by a value cast from outside the enumeration; the stream is returned untouched,
    // so chained output goes on.
    return a_stream;
}

}  // namespace scheduler
