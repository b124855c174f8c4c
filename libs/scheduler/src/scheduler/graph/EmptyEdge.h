#pragma once

namespace scheduler {

// The payload of a graph whose edges carry nothing but their end nodes.
class EmptyEdge {
public:
    bool operator==(EmptyEdge const&) const { return true; }
    bool operator!=(EmptyEdge const&) const { return false; }
};

}  // namespace scheduler
