#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace base {

// The names of a start tag's attributes, for the check that none repeats:
// compared one by one while they are few, looked up by their hashes in a
// table of open addressing beyond, so that a tag of a million attributes
// takes time linear in them. The names are views into the document.
class XmlNameSet {
public:
    bool empty() const { return m_names.empty(); }
    // Forgets the names; memory that a large tag took is given back.
    void clear();
    // Adds the name (not empty): false when it is there already.
    bool insert(std::string_view a_name) {
        if (m_names.size() >= FEW) {
            return insertLookingUp(a_name);
        }
        // One bit per name, chosen by its length and ends: only a name whose
        // bit is set already is compared with the others.
        std::uint64_t const bit =
            std::uint64_t(1) << ((a_name.size() * 7 + static_cast<unsigned char>(a_name.front()) * 3 +
                                  static_cast<unsigned char>(a_name.back())) &
                                 63);
        if ((m_bits & bit) != 0 && isAmongFew(a_name)) {
            return false;
        }
        m_bits |= bit;
        m_names.push_back(a_name);
        return true;
    }

private:
    // Up to this many names are compared one by one.
    static constexpr std::size_t FEW = 16;

    bool isAmongFew(std::string_view a_name) const;
    bool insertLookingUp(std::string_view a_name);
    void grow();
    // The slot of the name, or of the empty slot where it belongs.
    std::size_t find(std::string_view a_name, std::uint64_t a_hash) const;
    static std::uint64_t entry(std::uint64_t a_hash, std::size_t a_index);

    std::uint64_t m_bits = 0;  // of the few names
    std::vector<std::string_view> m_names;
    // Per slot the upper half of a name's hash and its index in m_names plus
    // one (below); 0: empty.
    std::vector<std::uint64_t> m_slots;
};

}  // namespace base
