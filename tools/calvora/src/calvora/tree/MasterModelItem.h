#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QStringList>
#include <QVariant>

#include "calvora/tree/NumberRange.h"

class QAction;
class QMenu;
class QModelIndex;

namespace calvora {

class MasterModel;

// One row of a workbench tree. A parent owns its children; a child holds only a
// weak link to the parent it was built with. Every item is held by a shared
// pointer, so the item model can keep one alive while it edits it.
class MasterModelItem : public std::enable_shared_from_this<MasterModelItem> {
public:
    // A root item without parent.
    MasterModelItem() = default;
    explicit MasterModelItem(std::weak_ptr<MasterModelItem> a_parent);
    virtual ~MasterModelItem();

    MasterModelItem(MasterModelItem const&) = delete;
    MasterModelItem& operator=(MasterModelItem const&) = delete;

    // The cell of the item's row in the column for the role; invalid here.
    virtual QVariant data(int a_row, int a_column, int a_role) const;
    // True when the bound value changed; false here.
    virtual bool setData(int a_column, QVariant const& a_value, int a_role);
    virtual bool isEditable() const;
    virtual bool isCheckable() const;
    // An element of a list: the parent exists and is a list row.
    virtual bool isDeletable() const;
    virtual bool isEnumeration() const;
    virtual QStringList getEnumerationValues() const;
    virtual bool isContainerItem() const;
    // The number of list indexes on the path to the bound datum.
    virtual unsigned getIndexLevel() const;
    // Moves the list index of that level by the difference; nothing here.
    virtual void offsetIndex(unsigned a_indexLevel, int a_diff);
    // Erases the list element of that level the path passes through; nothing here.
    virtual void remove(unsigned a_indexLevel);
    // Adds "Delete" when the item is deletable.
    virtual void fillContextMenu(QMenu& a_menu) const;
    // "Delete" removes the item's row (and its list element) through the model.
    virtual void processContextMenuAction(QAction& a_action, MasterModel& a_model, QModelIndex a_index);
    // Only lists insert rows: raises std::runtime_error here.
    virtual void insertRows(unsigned a_row, unsigned a_count);

    // The range of a number field where its own rule is narrower than its
    // type's (a probability: 0 to 1; a count of threads: 1 on); its editor
    // takes nothing outside it.
    void setValueRange(NumberRange const& a_range) { m_valueRange = a_range; }
    std::optional<NumberRange> const& getValueRange() const { return m_valueRange; }

    bool hasParent() const { return !m_parent.expired(); }
    std::weak_ptr<MasterModelItem> getParent() const { return m_parent; }
    bool hasChildren() const { return !m_children.empty(); }
    unsigned getNumberOfChildren() const { return static_cast<unsigned>(m_children.size()); }
    // The child at that row; the index must be below the number of children.
    std::weak_ptr<MasterModelItem> getChild(unsigned a_index) const { return m_children[a_index]; }
    // The position among the parent's children, 0 without a parent; a linear search.
    unsigned getRow() const;

    // Children built only when a view first asks for them (a large request or
    // response shows at once): the builder appends them to this item. Until
    // then the item reports none but has pending children.
    void setChildBuilder(std::function<void()> a_builder) { m_childBuilder = std::move(a_builder); }
    bool hasPendingChildren() const { return static_cast<bool>(m_childBuilder); }
    // Runs the builder once and hands out what it appended, so that the item
    // model can announce the rows before the item holds them.
    std::vector<std::shared_ptr<MasterModelItem>> takePendingChildren();

    // These change the children only; the item model announces the change.
    void addChild(std::shared_ptr<MasterModelItem> a_child);
    // Before the child now at that row; the number of children appends.
    void insertChild(std::shared_ptr<MasterModelItem> a_child, unsigned a_index);
    // Every entry holding that item.
    void removeChild(std::shared_ptr<MasterModelItem> const& a_child);
    void removeChildren();

private:
    std::weak_ptr<MasterModelItem> m_parent;
    std::vector<std::shared_ptr<MasterModelItem>> m_children;
    std::function<void()> m_childBuilder;
    std::optional<NumberRange> m_valueRange;
};

}  // namespace calvora
