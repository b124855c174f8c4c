#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zqAdapter/RecordOrigins.h"

namespace zqAdapter {

// A list of the ZQ XML data schema: its element, its record element, the
// member of the request it fills and the attributes its record reads (the
// reader leaves others out).
struct ListKind {
    ListKind(char const* a_list, char const* a_record, RecordList a_member,
             std::vector<std::string_view> a_attributes);

    // Whether the record reads the attribute: found by its length and ends,
    // compared with the attributes that share them.
    bool reads(std::string_view a_name) const {
        for (std::uint8_t at = m_first[key(a_name)]; at != 0; at = m_next[at - 1]) {
            if (attributes[at - 1] == a_name) {
                return true;
            }
        }
        return false;
    }

    char const* list;
    char const* record;
    std::string_view recordName;  // record's
    RecordList member;
    std::vector<std::string_view> attributes;

private:
    static std::size_t key(std::string_view a_name) {
        return a_name.empty() ? 0
                              : (a_name.size() * 7 + static_cast<unsigned char>(a_name.front()) * 3 +
                                 static_cast<unsigned char>(a_name.back())) &
                                    63;
    }

    // Per key the first attribute with it, and per attribute the next one,
    // as indices plus one (0: none).
    std::array<std::uint8_t, 64> m_first{};
    std::vector<std::uint8_t> m_next;
};

// Every list, in the order of the data schema; two lists have a second name.
std::vector<ListKind> const& listKinds();

// The list the root element names; none when it names none.
ListKind const* listKindOf(std::string_view a_root);

}  // namespace zqAdapter
