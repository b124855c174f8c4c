/*
 * Turns a caption row into a heading by answering the font request for column 0 itself and passing
 * other requests on to CaptionItem.
 */
#include "calvora/tree/HeaderItem.h"

#include <QFont>

namespace calvora {

HeaderItem::HeaderItem(std::weak_ptr<MasterModelItem> a_parent, std::string a_caption)
    : CaptionItem(std::move(a_parent), std::move(a_caption)) {}

QVariant HeaderItem::data(int a_row, int a_column, int a_role) const {
    if (a_column == 0 && a_role == Qt::FontRole) {
        // A default-constructed QFont is the application's font, so the heading's size follows it.
        QFont font;
        font.setWeight(QFont::Bold);
        font.setPointSize(font.pointSize() + 1);
        return font;
    }
    return CaptionItem::data(a_row, a_column, a_role);
}

}  // namespace calvora
