/*
 * Shows a fixed caption, read as UTF-8; for other columns and roles the invalid QVariant tells a
 * Qt view that there is no data.
 */
#include "calvora/tree/CaptionItem.h"

#include <QString>

namespace calvora {

CaptionItem::CaptionItem(std::weak_ptr<MasterModelItem> a_parent, std::string a_caption)
    : MasterModelItem(std::move(a_parent)), m_caption(std::move(a_caption)) {}

QVariant CaptionItem::data(int /*a_row*/, int a_column, int a_role) const {
    if (a_column == 0 && a_role == Qt::DisplayRole) {
        return QString::fromStdString(m_caption);
    }
    return QVariant();
}

}  // namespace calvora
