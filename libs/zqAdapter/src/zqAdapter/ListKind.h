#pragma once

#include <string_view>
#include <vector>

#include "zqAdapter/RecordOrigins.h"

namespace zqAdapter {

// A list of the ZQ XML data schema: its element, its record element, the
// member of the request it fills and the attributes its record reads (the
// reader leaves others out).
struct ListKind {
    char const* list;
    char const* record;
    RecordList member;
    std::vector<std::string_view> attributes;
};

// Every list, in the order of the data schema; two lists have a second name.
std::vector<ListKind> const& listKinds();

// The list the root element names; none when it names none.
ListKind const* listKindOf(std::string_view a_root);

}  // namespace zqAdapter
