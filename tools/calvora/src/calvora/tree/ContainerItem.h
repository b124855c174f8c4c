#pragma once

#include <memory>
#include <string>
#include <utility>

#include <QAction>
#include <QMenu>
#include <QModelIndex>

#include "calvora/tree/ItemFactory.h"
#include "calvora/tree/MasterModel.h"
#include "calvora/tree/ReferenceObjects/ListObjectReference.h"
#include "calvora/tree/ReferenceObjects/MemberFunctionReference.h"
#include "calvora/tree/ValueItem.h"

namespace calvora {

// The row of one list of the request: column 1 shows the element count, the
// children are the element rows in list order (child i is the subtree of
// element i). Its menu appends a copy of its prototype element or deletes
// every element.
template <typename CountReference, typename Element>
class ContainerItem : public ValueItem<CountReference> {
public:
    ContainerItem(std::weak_ptr<MasterModelItem> a_parent, std::string a_caption, CountReference a_count,
                  Element a_prototype)
        : ValueItem<CountReference>(std::move(a_parent), std::move(a_caption), std::move(a_count)),
          m_prototype(std::move(a_prototype)) {}

    bool isContainerItem() const override { return true; }

    void fillContextMenu(QMenu& a_menu) const override {
        a_menu.addAction(ADD_TEXT);
        QAction* const deleteAll = a_menu.addAction(DELETE_ALL_TEXT);
        deleteAll->setEnabled(this->hasChildren());
    }

    void processContextMenuAction(QAction& a_action, MasterModel& a_model, QModelIndex a_index) override {
        // The list row's own index in column 0, whichever column was clicked.
        QModelIndex const row = a_index.sibling(a_index.row(), 0);
        int const nmbChildren = static_cast<int>(this->getNumberOfChildren());
        if (a_action.text() == DELETE_ALL_TEXT) {
            a_model.removeRows(0, nmbChildren, row);
        } else if (a_action.text() == ADD_TEXT) {
            a_model.insertRows(nmbChildren, 1, row);
        }
    }

    // Inserts copies of the prototype before that row, builds their rows and
    // moves the rows after them onto their elements again.
    void insertRows(unsigned a_row, unsigned a_count) override {
        auto const& listReference = this->getReference().getParent();
        auto& list = listReference.get();
        using List = std::remove_reference_t<decltype(list)>;
        list.insert(list.begin() + a_row, a_count, static_cast<typename List::value_type>(m_prototype));
        std::shared_ptr<MasterModelItem> const self = this->shared_from_this();
        for (unsigned i = a_row; i < a_row + a_count; ++i) {
            using ElementReference = ReferenceObjects::ListObjectReference<std::decay_t<decltype(listReference)>>;
            this->insertChild(ItemFactory::createItemImpl(self, ElementReference(listReference, i), list[i]), i);
        }
        for (unsigned row = a_row + a_count; row < this->getNumberOfChildren(); ++row) {
            std::shared_ptr<MasterModelItem> const child = this->getChild(row).lock();
            offsetSubtree(*child, child->getIndexLevel(), static_cast<int>(a_count));
        }
    }

private:
    static constexpr char const* ADD_TEXT = "Add Element";
    static constexpr char const* DELETE_ALL_TEXT = "Delete All";

    static void offsetSubtree(MasterModelItem& a_item, unsigned a_indexLevel, int a_diff) {
        a_item.offsetIndex(a_indexLevel, a_diff);
        for (unsigned k = 0; k < a_item.getNumberOfChildren(); ++k) {
            offsetSubtree(*a_item.getChild(k).lock(), a_indexLevel, a_diff);
        }
    }

    Element m_prototype;
};

// A list row over the list member the reference leads to, with one element
// subtree per element; returned unattached.
template <typename ListReference, typename Element>
std::shared_ptr<MasterModelItem> createContainerItem(std::weak_ptr<MasterModelItem> a_parent,
                                                     std::string const& a_caption, ListReference a_list,
                                                     Element const& a_prototype) {
    using List = typename ListReference::Value;
    using CountReference = ReferenceObjects::MemberFunctionReference<ListReference, unsigned, unsigned (*)(List const&)>;
    auto const container = std::make_shared<ContainerItem<CountReference, Element>>(
        std::move(a_parent), a_caption, CountReference(a_list, &ReferenceObjects::sizeOf<List>), a_prototype);
    List const& list = a_list.get();
    for (unsigned i = 0; i < list.size(); ++i) {
        container->insertChild(
            ItemFactory::createItemImpl(container, ReferenceObjects::ListObjectReference<ListReference>(a_list, i), list[i]),
            i);
    }
    return container;
}

}  // namespace calvora
