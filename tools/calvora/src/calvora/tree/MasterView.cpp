#include "calvora/tree/MasterView.h"

#include <memory>

#include <QContextMenuEvent>
#include <QMenu>

#include "calvora/tree/MasterModel.h"
#include "calvora/tree/MasterModelItem.h"

namespace calvora {

MasterView::MasterView(QWidget* a_parent) : QTreeView(a_parent), m_delegate(nullptr) {}

QSize MasterView::sizeHint() const { return QSize(300, 300); }

void MasterView::setModel(QAbstractItemModel* a_model) {
    setItemDelegate(&m_delegate);
    QTreeView::setModel(a_model);
}

void MasterView::contextMenuEvent(QContextMenuEvent* a_event) {
    QModelIndex const index = indexAt(a_event->pos());
    auto* const model = dynamic_cast<MasterModel*>(this->model());
    // A request that is being scheduled offers no list changes.
    if (!index.isValid() || model == nullptr || model->isFixed(index)) {
        QAbstractScrollArea::contextMenuEvent(a_event);
        return;
    }
    MasterModelItem* const item = model->getItem(index);
    QMenu menu;
    item->fillContextMenu(menu);
    if (menu.isEmpty()) {
        QAbstractScrollArea::contextMenuEvent(a_event);
        return;
    }
    if (QAction* const action = menu.exec(a_event->globalPos())) {
        // "Delete" takes the row out of the tree while its item still runs.
        std::shared_ptr<MasterModelItem> const keep = item->shared_from_this();
        item->processContextMenuAction(*action, *model, index);
    }
}

}  // namespace calvora
