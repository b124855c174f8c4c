#pragma once

#include "calvora/tree/CaptionItem.h"

namespace calvora {

// A caption drawn as a section heading: bold, one point larger.
class HeaderItem : public CaptionItem {
public:
    HeaderItem(std::weak_ptr<MasterModelItem> a_parent, std::string a_caption);

    QVariant data(int a_row, int a_column, int a_role) const override;
};

}  // namespace calvora
