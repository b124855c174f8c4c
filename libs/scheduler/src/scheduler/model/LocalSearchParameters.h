#pragma once

namespace scheduler {

// Settings shared by both local searches: what the rearrangement after a move may change.
class LocalSearchParameters {
public:
    bool m_performResequencing = true;
    bool m_performReassignment = true;
};

}  // namespace scheduler
