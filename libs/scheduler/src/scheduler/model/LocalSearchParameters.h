#pragma once

namespace scheduler {

// Settings shared by both local searches: what the rearrangement after a move may change.
class LocalSearchParameters {
public:
    // Whether the rearrangement after a move may change the order of operations on a resource.
    bool m_performResequencing = true;
    // Whether it may move operations to other resources.
    bool m_performReassignment = true;
};

}  // namespace scheduler
