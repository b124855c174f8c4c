#pragma once

#include <string>

#include "calvora/tree/MasterModelItem.h"

namespace calvora {

// A row with a fixed caption in column 0 and nothing in column 1.
class CaptionItem : public MasterModelItem {
public:
    CaptionItem(std::weak_ptr<MasterModelItem> a_parent, std::string a_caption);

    // The caption for column 0 with the display role; invalid otherwise.
    QVariant data(int a_row, int a_column, int a_role) const override;

private:
    std::string m_caption;
};

}  // namespace calvora
