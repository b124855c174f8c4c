#pragma once

#include <QTreeView>

#include "calvora/tree/MasterModelDelegate.h"

namespace calvora {

// The tree view of the workbench's models, with its editing delegate and
// the context menus the rows build.
class MasterView : public QTreeView {
public:
    explicit MasterView(QWidget* a_parent = nullptr);

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* a_model) override;

protected:
    void contextMenuEvent(QContextMenuEvent* a_event) override;

private:
    MasterModelDelegate m_delegate;
};

}  // namespace calvora
