#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "base/time/Interval.h"
#include "calvora/tree/ContainerItem.h"
#include "calvora/tree/EditableValueItem.h"
#include "calvora/tree/ItemFactory.h"
#include "calvora/tree/ReferenceObjects/EncapsulatedReference.h"
#include "calvora/tree/ReferenceObjects/MemberFunctionReference.h"
#include "calvora/tree/ValueItem.h"

namespace calvora {

// The row builders the subtree builders of ItemFactory share.
namespace ItemFactory::rows {

using namespace refs;
using ReferenceObjects::EncapsulatedReference;
using ReferenceObjects::MemberFunctionReference;

template <typename Parent, typename Field, typename Class>
MemberReference<Parent, Field, Class> member(Parent const& a_parent, Field Class::*a_member) {
    return MemberReference<Parent, Field, Class>(a_parent, a_member);
}

// An editable field row, appended to the parent.
template <typename Reference>
Item field(Item const& a_parent, char const* a_caption, Reference a_reference) {
    auto const item = std::make_shared<EditableValueItem<Reference>>(a_parent, a_caption, std::move(a_reference));
    a_parent->addChild(item);
    return item;
}

// A read-only value row, appended to the parent.
template <typename Reference>
Item value(Item const& a_parent, char const* a_caption, Reference a_reference) {
    auto const item = std::make_shared<ValueItem<Reference>>(a_parent, a_caption, std::move(a_reference));
    a_parent->addChild(item);
    return item;
}

// A read-only row showing the object's toString; not attached.
template <typename Reference>
Item record(std::weak_ptr<MasterModelItem> a_parent, char const* a_caption, Reference a_reference) {
    using Object = std::remove_const_t<typename Reference::Value>;
    using TextReference = MemberFunctionReference<Reference, std::string, std::string (Object::*)() const>;
    return std::make_shared<ValueItem<TextReference>>(std::move(a_parent), a_caption,
                                                      TextReference(std::move(a_reference), &Object::toString));
}

// An element row showing its position (or a demand's text); not attached.
template <typename Reference>
Item element(Item const& a_parent, char const* a_caption, Reference a_reference) {
    return std::make_shared<ValueItem<Reference>>(a_parent, a_caption, std::move(a_reference));
}

// An element row whose child rows a_fill builds, from the row's reference as it
// is then, only when a view first asks for them; not attached. Keeps a request
// or response of thousands of elements quick to show.
template <typename Reference, typename Fill>
Item lazyElement(Item const& a_parent, char const* a_caption, Reference a_reference, Fill a_fill) {
    using Row = ValueItem<Reference>;
    auto const row = std::make_shared<Row>(a_parent, a_caption, std::move(a_reference));
    std::weak_ptr<Row> const weakRow = row;
    row->setChildBuilder([weakRow, a_fill]() {
        if (std::shared_ptr<Row> const self = weakRow.lock()) {
            a_fill(Item(self), std::as_const(*self).getReference());
        }
    });
    return row;
}

// A read-only row with the element count of a list, appended to the parent.
template <typename ListReference>
Item count(Item const& a_parent, char const* a_caption, ListReference a_list) {
    using List = typename ListReference::Value;
    using CountReference = MemberFunctionReference<ListReference, unsigned, unsigned (*)(List const&)>;
    return value(a_parent, a_caption, CountReference(std::move(a_list), &ReferenceObjects::sizeOf<List>));
}

// A read-only row with the element count of a list and below it one lazy
// element row per element (see lazyElement), appended to the parent.
template <typename ListReference, typename Fill>
Item lazyList(Item const& a_parent, char const* a_caption, char const* a_elementCaption, ListReference const& a_list,
              Fill a_fill) {
    using ElementReference = ReferenceObjects::ListObjectReference<ListReference>;
    Item const list = count(a_parent, a_caption, a_list);
    auto const nmbElements = static_cast<unsigned>(a_list.get().size());
    for (unsigned i = 0; i < nmbElements; ++i) {
        list->addChild(lazyElement(list, a_elementCaption, ElementReference(a_list, i), a_fill));
    }
    return list;
}

// A list row with its element rows, appended to the parent.
template <typename ListReference, typename Element>
Item list(Item const& a_parent, char const* a_caption, ListReference a_list, Element const& a_prototype) {
    Item const item = createContainerItem(a_parent, a_caption, std::move(a_list), a_prototype);
    a_parent->addChild(item);
    return item;
}

// The interval row with editable "beginning" and "end"; not attached.
template <typename Reference>
Item createBaseIntervalItem(Item const& a_parent, std::string const& a_caption, Reference a_reference) {
    using base::Interval;
    using base::PointInTime;
    using Bound = EncapsulatedReference<Reference, PointInTime, decltype(&Interval::getBegin),
                                        void (Interval::*)(PointInTime)>;
    Item const row = std::make_shared<ValueItem<Reference>>(a_parent, a_caption, a_reference);
    field(row, "beginning", Bound(a_reference, &Interval::getBegin, &Interval::setBegin));
    field(row, "end", Bound(a_reference, &Interval::getEnd, &Interval::setEnd));
    return row;
}

}  // namespace ItemFactory::rows

}  // namespace calvora
