/*
 * Adapts a tree of shared items to Qt's item model interface. A valid index carries a raw item
 * pointer, and getItem and createIndexIntern translate between the two, with the invalid index
 * standing for the hidden root. Changes to the tree's rows are bracketed by Qt's begin and end
 * calls so that attached views stay in step. insertRows and removeRows change values as well as
 * rows and emit edited, while addItem, removeChildren and fetchMore only change which rows exist.
 */
#include "calvora/tree/MasterModelBase.h"

#include "calvora/GlobalConfiguration.h"

namespace calvora {

MasterModelBase::MasterModelBase(std::shared_ptr<MasterModelItem> a_root) : m_root(std::move(a_root)) {
    connect(&GlobalConfiguration::instance(), SIGNAL(useRawSecondsToggled(bool)), this,
            SLOT(requestEmitDataChanged()));
}

MasterModelBase::~MasterModelBase() = default;

QModelIndex MasterModelBase::index(int a_row, int a_column, QModelIndex const& a_parent) const {
    // Also refuses anything under a column 1 cell, for which rowCount is 0. Past this check the
    // row is below the number of children, so getChild has one to give.
    if (a_row < 0 || a_column < 0 || a_row >= rowCount(a_parent) || a_column >= columnCount(a_parent)) {
        return QModelIndex();
    }
    std::shared_ptr<MasterModelItem> const child = getItem(a_parent)->getChild(static_cast<unsigned>(a_row)).lock();
    return createIndex(a_row, a_column, child.get());
}

QModelIndex MasterModelBase::parent(QModelIndex const& a_index) const {
    if (!a_index.isValid()) {
        return QModelIndex();
    }
    std::shared_ptr<MasterModelItem> const parent = getItem(a_index)->getParent().lock();
    if (parent == nullptr || parent == m_root) {
        return QModelIndex();
    }
    return createIndexIntern(0, *parent);
}

int MasterModelBase::rowCount(QModelIndex const& a_parent) const {
    // By Qt's convention only column 0 has children. The invalid index has column -1 and passes,
    // so the root's rows are counted.
    if (a_parent.column() > 0) {
        return 0;
    }
    return static_cast<int>(getItem(a_parent)->getNumberOfChildren());
}

int MasterModelBase::columnCount(QModelIndex const& a_parent) const { return a_parent.column() <= 0 ? 2 : 0; }

QVariant MasterModelBase::data(QModelIndex const& a_index, int a_role) const {
    if (!a_index.isValid()) {
        return QVariant();
    }
    return getItem(a_index)->data(a_index.row(), a_index.column(), a_role);
}

bool MasterModelBase::setData(QModelIndex const& a_index, QVariant const& a_value, int a_role) {
    if (!a_index.isValid()) {
        return false;
    }
    // Held for the whole call: the edit may reach code that changes the tree.
    std::shared_ptr<MasterModelItem> const item = getItem(a_index)->shared_from_this();
    if (!item->setData(a_index.column(), a_value, a_role)) {
        return false;
    }
    emit dataChanged(a_index, a_index, {});
    // Rows that summarise their children show the change too.
    for (std::shared_ptr<MasterModelItem> ancestor = item->getParent().lock(); ancestor != nullptr && ancestor != m_root;
         ancestor = ancestor->getParent().lock()) {
        // The column of the edit is kept: a change in column 1 of a row two levels below a heading
        // reports that cell, then its parent's, then the heading's, each in column 1.
        QModelIndex const cell = createIndexIntern(a_index.column(), *ancestor);
        emit dataChanged(cell, cell, {});
    }
    emit edited();
    return true;
}

Qt::ItemFlags MasterModelBase::flags(QModelIndex const& a_index) const {
    // The invalid index stands for the root, which holds no cell.
    if (!a_index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = QAbstractItemModel::flags(a_index);
    if (a_index.column() == 1) {
        MasterModelItem const* const item = getItem(a_index);
        if (item->isEditable()) {
            flags |= Qt::ItemIsEditable;
        }
        if (item->isCheckable()) {
            flags |= Qt::ItemIsUserCheckable;
        }
    }
    return flags;
}

bool MasterModelBase::hasChildren(QModelIndex const& a_parent) const {
    if (a_parent.column() > 0) {
        return false;
    }
    MasterModelItem const* const item = getItem(a_parent);
    // rowCount leaves pending children out, so without the second test a view would offer no way
    // to expand the row.
    return item->hasChildren() || item->hasPendingChildren();
}

bool MasterModelBase::canFetchMore(QModelIndex const& a_parent) const {
    return a_parent.column() <= 0 && getItem(a_parent)->hasPendingChildren();
}

void MasterModelBase::fetchMore(QModelIndex const& a_parent) {
    if (!canFetchMore(a_parent)) {
        return;
    }
    MasterModelItem* const item = getItem(a_parent);
    // Built before the announcement, which needs their number. An empty result would announce rows
    // 0 to -1, hence the early return.
    std::vector<std::shared_ptr<MasterModelItem>> children = item->takePendingChildren();
    if (children.empty()) {
        return;
    }
    // Counting from row 0 relies on a row with pending children having no built ones yet.
    beginInsertRows(a_parent, 0, static_cast<int>(children.size()) - 1);
    for (std::shared_ptr<MasterModelItem>& child : children) {
        item->addChild(std::move(child));
    }
    endInsertRows();
}

bool MasterModelBase::insertRows(int a_row, int a_count, QModelIndex const& a_parent) {
    std::shared_ptr<MasterModelItem> const parent = getItem(a_parent)->shared_from_this();
    if (!parent->isContainerItem() || a_count < 1 || a_row < 0 || a_row > rowCount(a_parent)) {
        return false;
    }
    beginInsertRows(a_parent, a_row, a_row + a_count - 1);
    // Has to add exactly a_count child rows, or the announced range is wrong.
    parent->insertRows(static_cast<unsigned>(a_row), static_cast<unsigned>(a_count));
    endInsertRows();
    emit edited();
    return true;
}

bool MasterModelBase::removeRows(int a_row, int a_count, QModelIndex const& a_parent) {
    if (a_row < 0 || a_count < 1 || a_row + a_count > rowCount(a_parent)) {
        return false;
    }
    beginRemoveRows(a_parent, a_row, a_row + a_count - 1);
    MasterModelItem* const parent = getItem(a_parent);
    // Example for removing rows 1 and 2 of five: the first pass erases element 1; the second finds
    // the old row 2 at row 1, moves its list index from 2 to 1 and erases that element. The old
    // rows 3 and 4 then move by -2, to elements 1 and 2.
    unsigned const first = static_cast<unsigned>(a_row);
    for (int k = 0; k < a_count; ++k) {
        // Each removal moves the later rows up, so the next one is at the same row.
        std::shared_ptr<MasterModelItem> const child = parent->getChild(first).lock();
        // Dropped before the element is erased, so that no item below is left referring into it.
        child->removeChildren();
        // The k elements erased before it have moved its element k places forward.
        offsetIndex(child->getIndexLevel(), *child, -k);
        child->remove(child->getIndexLevel());
        parent->removeChild(child);
    }
    for (unsigned row = first; row < parent->getNumberOfChildren(); ++row) {
        std::shared_ptr<MasterModelItem> const follower = parent->getChild(row).lock();
        // Done once, after all erasures, by the full count.
        offsetIndex(follower->getIndexLevel(), *follower, -a_count);
    }
    endRemoveRows();
    emit edited();
    return true;
}

std::shared_ptr<MasterModelItem> MasterModelBase::addItem(std::shared_ptr<MasterModelItem> a_item) {
    std::shared_ptr<MasterModelItem> const parent = a_item->getParent().lock();
    if (parent == nullptr) {
        return a_item;
    }
    int const row = static_cast<int>(parent->getNumberOfChildren());
    beginInsertRows(indexOf(*parent), row, row);
    parent->addChild(a_item);
    endInsertRows();
    return a_item;
}

void MasterModelBase::removeChildren(MasterModelItem& a_item) {
    if (!a_item.hasChildren()) {
        return;
    }
    beginRemoveRows(indexOf(a_item), 0, static_cast<int>(a_item.getNumberOfChildren()) - 1);
    a_item.removeChildren();
    endRemoveRows();
}

void MasterModelBase::offsetIndex(unsigned a_indexLevel, MasterModelItem& a_item, int a_diff) {
    // Only the index of the given level moves. With a list inside a list, removing an outer
    // element shifts the outer index throughout the later subtrees and leaves the inner ones
    // alone.
    a_item.offsetIndex(a_indexLevel, a_diff);
    for (unsigned row = 0; row < a_item.getNumberOfChildren(); ++row) {
        offsetIndex(a_indexLevel, *a_item.getChild(row).lock(), a_diff);
    }
}

void MasterModelBase::requestEmitDataChanged() {
    // The top-level rows in both columns: a view repaints every row for a range.
    int const nmbRows = rowCount();
    if (nmbRows > 0) {
        emit dataChanged(index(0, 0), index(nmbRows - 1, 1), {});
    }
}

QModelIndex MasterModelBase::createIndexIntern(int a_column, MasterModelItem const& a_item) const {
    // The row is read from the item at this moment, so the index is good only until rows before it
    // come or go.
    return createIndex(static_cast<int>(a_item.getRow()), a_column, const_cast<MasterModelItem*>(&a_item));
}

MasterModelItem* MasterModelBase::getItem(QModelIndex const& a_index) {
    return const_cast<MasterModelItem*>(static_cast<MasterModelBase const&>(*this).getItem(a_index));
}

MasterModelItem const* MasterModelBase::getItem(QModelIndex const& a_index) const {
    if (a_index.isValid()) {
        // The pointer is cast without a check, so the index must come from this model and not, for
        // instance, from a proxy in front of it.
        return static_cast<MasterModelItem const*>(a_index.internalPointer());
    }
    return m_root.get();
}

QModelIndex MasterModelBase::indexOf(MasterModelItem const& a_item) const {
    // The root is not shown and has no row of its own, so it must not reach createIndexIntern.
    if (&a_item == m_root.get()) {
        return QModelIndex();
    }
    return createIndexIntern(0, a_item);
}

}  // namespace calvora
