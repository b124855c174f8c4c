#pragma once

#include <memory>

#include "calvora/tree/HeaderItem.h"

namespace scheduler {
class Request;
}

namespace calvora {

// The "Request" heading of the Explorer's request subtree.
class RequestItem : public HeaderItem {
public:
    RequestItem(std::weak_ptr<MasterModelItem> a_parent, scheduler::Request& a_request);

    // The heading with "identifier", the objective-function, parameters and
    // scenario subtrees over the request; not yet a child of the parent.
    static std::shared_ptr<MasterModelItem> create(std::weak_ptr<MasterModelItem> a_parent,
                                                   scheduler::Request& a_request);
};

}  // namespace calvora
