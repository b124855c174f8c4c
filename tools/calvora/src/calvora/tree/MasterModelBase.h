#pragma once

#include <memory>

#include <QAbstractItemModel>

#include "calvora/tree/MasterModelItem.h"

namespace calvora {

// Presents a tree of items to Qt's views in two columns: captions in column 0,
// values in column 1. The root item is not shown; its children are the
// top-level rows. An index holds a plain pointer to its item, so items leave
// the tree only inside the model's removal announcements.
class MasterModelBase : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit MasterModelBase(std::shared_ptr<MasterModelItem> a_root);
    ~MasterModelBase() override;

    QModelIndex index(int a_row, int a_column, QModelIndex const& a_parent = QModelIndex()) const override;
    QModelIndex parent(QModelIndex const& a_index) const override;
    int rowCount(QModelIndex const& a_parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& a_parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& a_index, int a_role = Qt::DisplayRole) const override;
    // On a change, reports the cell and then the cell of each ancestor in the same column.
    bool setData(QModelIndex const& a_index, QVariant const& a_value, int a_role = Qt::EditRole) override;
    Qt::ItemFlags flags(QModelIndex const& a_index) const override;
    // Rows whose children are built on demand have children before they are built.
    bool hasChildren(QModelIndex const& a_parent = QModelIndex()) const override;
    bool canFetchMore(QModelIndex const& a_parent) const override;
    // Builds the pending children of the row and announces them.
    void fetchMore(QModelIndex const& a_parent) override;
    // Only under a list row: inserts default elements there.
    bool insertRows(int a_row, int a_count, QModelIndex const& a_parent = QModelIndex()) override;
    // Removes the rows, erases their list elements and moves the list indexes of
    // the rows after them, so that every row stays on its own element.
    bool removeRows(int a_row, int a_count, QModelIndex const& a_parent = QModelIndex()) override;

    // Appends an item built with its parent set as that parent's last row; an
    // item without a living parent is returned unchanged and not added.
    std::shared_ptr<MasterModelItem> addItem(std::shared_ptr<MasterModelItem> a_item);
    // Drops the item's whole subtree; no list element is touched.
    void removeChildren(MasterModelItem& a_item);
    // Moves the list index of that level of the item and its whole subtree.
    void offsetIndex(unsigned a_indexLevel, MasterModelItem& a_item, int a_diff);

    QModelIndex createIndexIntern(int a_column, MasterModelItem const& a_item) const;
    // The index's item, or the root for an invalid index.
    MasterModelItem* getItem(QModelIndex const& a_index);
    MasterModelItem const* getItem(QModelIndex const& a_index) const;

signals:
    // setData, insertRows or removeRows has just changed the model's values.
    void edited();

public slots:
    // Makes every attached view read all its cells again.
    void requestEmitDataChanged();

protected:
    std::shared_ptr<MasterModelItem> const& getRoot() const { return m_root; }

private:
    // The invalid index for the root, otherwise the item's index in column 0.
    QModelIndex indexOf(MasterModelItem const& a_item) const;

    std::shared_ptr<MasterModelItem> m_root;
};

}  // namespace calvora
