/*
 * Finds repeated names by hash once a set holds FEW of them. The names stay in m_names in order of
 * arrival, while m_slots holds only hash halves and indexes into it. The table is built from all
 * the names when first needed, and each name added after that gets its entry at once.
 */
#include "base/xml/XmlNameSet.h"

#include <algorithm>
#include <functional>

namespace base {

void XmlNameSet::clear() {
    m_bits = 0;
    if (m_names.capacity() > 64 * FEW) {
        std::vector<std::string_view>().swap(m_names);
        std::vector<std::uint64_t>().swap(m_slots);
        return;
    }
    m_names.clear();
    m_slots.clear();
}

bool XmlNameSet::isAmongFew(std::string_view a_name) const {
    return std::find(m_names.begin(), m_names.end(), a_name) != m_names.end();
}

bool XmlNameSet::insertLookingUp(std::string_view a_name) {
    // Keeps at most half the slots taken, so that find() meets an empty one: 64 slots serve 32
    // names, the 33rd doubles them.
    if (m_slots.empty() || 2 * (m_names.size() + 1) > m_slots.size()) {
        grow();
    }
    std::uint64_t const hash = std::hash<std::string_view>()(a_name);
    std::size_t const slot = find(a_name, hash);
    if (m_slots[slot] != 0) {
        return false;
    }
    m_names.push_back(a_name);
    m_slots[slot] = entry(hash, m_names.size() - 1);
    return true;
}

void XmlNameSet::grow() {
    // Stays a power of two, as the mask in find() needs.
    m_slots.assign(std::max<std::size_t>(4 * FEW, 2 * m_slots.size()), 0);
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        std::uint64_t const hash = std::hash<std::string_view>()(m_names[i]);
        m_slots[find(m_names[i], hash)] = entry(hash, i);
    }
}

std::size_t XmlNameSet::find(std::string_view a_name, std::uint64_t a_hash) const {
    std::size_t const mask = m_slots.size() - 1;
    std::uint64_t const tag = a_hash >> 32 << 32;
    for (std::size_t slot = a_hash & mask;; slot = (slot + 1) & mask) {
        std::uint64_t const taken = m_slots[slot];
        if (taken == 0 || ((taken >> 32 << 32) == tag && m_names[(taken & 0xFFFFFFFFu) - 1] == a_name)) {
            return slot;
        }
    }
}

std::uint64_t XmlNameSet::entry(std::uint64_t a_hash, std::size_t a_index) {
    // Index 16 with hash 0xABCD123400000005 gives 0xABCD123400000011; adding one keeps an entry
    // from being 0.
    return (a_hash >> 32 << 32) | (static_cast<std::uint64_t>(a_index) + 1);
}

}  // namespace base
