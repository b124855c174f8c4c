/*
 * Builds the request's branch of the tree: a heading, an editable identifier row and three
 * subtrees made by ItemFactory. The heading itself ignores the request; the rows reach its fields
 * through member references that start at one common root reference.
 */
#include "calvora/tree/RequestItem.h"

#include "calvora/tree/EditableValueItem.h"
#include "calvora/tree/ItemFactory.h"
#include "scheduler/model/Request.h"

namespace calvora {

RequestItem::RequestItem(std::weak_ptr<MasterModelItem> a_parent, scheduler::Request& /*a_request*/)
    : HeaderItem(std::move(a_parent), "Request") {}

std::shared_ptr<MasterModelItem> RequestItem::create(std::weak_ptr<MasterModelItem> a_parent,
                                                     scheduler::Request& a_request) {
    using namespace ItemFactory::refs;
    // Made before its rows, since each of them is handed the heading as its parent.
    auto const heading = std::make_shared<RequestItem>(std::move(a_parent), a_request);
    RequestRef const request(a_request);
    using IdentifierRef = MemberReference<RequestRef, std::string, scheduler::Request>;
    // The reference pairs the root with a member pointer, so the row works on the request's own
    // field and not on a copy of the text.
    heading->addChild(std::make_shared<EditableValueItem<IdentifierRef>>(
        heading, "identifier", IdentifierRef(request, &scheduler::Request::m_identifier)));
    ItemFactory::createItemImpl(heading, RequestObjectiveFunctionRef(request, &scheduler::Request::m_objectiveFunction),
                                a_request.m_objectiveFunction);
    ItemFactory::createItemImpl(heading, RequestParametersRef(request, &scheduler::Request::m_parameters),
                                a_request.m_parameters);
    ItemFactory::createItemImpl(heading, ScenarioRef(request, &scheduler::Request::m_scenario), a_request.m_scenario);
    return heading;
}

}  // namespace calvora
