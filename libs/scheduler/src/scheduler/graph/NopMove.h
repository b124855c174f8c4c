#pragma once

#include <iosfwd>

namespace scheduler {

class ConjunctiveGraph;

// The move that changes nothing.
class NopMove {
public:
    bool operator==(NopMove const&) const { return true; }
    bool operator!=(NopMove const&) const { return false; }
};

inline NopMove execute(NopMove const& /*a_move*/, ConjunctiveGraph& /*a_cg*/) { return NopMove(); }

// "NopMove"
std::ostream& operator<<(std::ostream& a_stream, NopMove const& a_move);

}  // namespace scheduler
