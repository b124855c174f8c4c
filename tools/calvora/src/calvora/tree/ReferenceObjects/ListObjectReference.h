#pragma once

#include <type_traits>
#include <utility>

namespace calvora {

namespace ReferenceObjects {

namespace detail {
// The switchable assertions of base::AssertionChecker, kept out of this header.
bool assertionsEnabled();
void checkAssertion(bool a_condition, char const* a_expression, char const* a_file, long a_line);
}  // namespace detail

}  // namespace ReferenceObjects

#define REFERENCE_OBJECTS_ASSERT(condition)                                                               \
    do {                                                                                                  \
        if (::calvora::ReferenceObjects::detail::assertionsEnabled()) {                                   \
            ::calvora::ReferenceObjects::detail::checkAssertion(static_cast<bool>(condition), #condition, \
                                                                __FILE__, static_cast<long>(__LINE__));   \
        }                                                                                                 \
    } while (false)

namespace ReferenceObjects {

// Element m_index of the vector that the parent reference (a member
// reference to a std::vector) yields. Lists are numbered from the root: this
// link's level is the number of list links up to and including it.
template <typename ParentRef>
class ListObjectReference {
public:
    using Container = typename ParentRef::Value;
    using Value = typename Container::value_type;
    static constexpr unsigned INDEX_LEVEL = ParentRef::INDEX_LEVEL + 1;

    // The element must already be in its list.
    ListObjectReference(ParentRef a_container, unsigned a_index) : m_container(std::move(a_container)), m_index(a_index) {
        REFERENCE_OBJECTS_ASSERT(a_index < m_container.get().size());
    }

    // No range check.
    Value& get() const { return m_container.get()[m_index]; }
    void set(Value const& a_value) const { get() = a_value; }
    unsigned getIndex() const { return m_index; }

    // Moves the index of the list at that level; the other indexes stay.
    void offsetIndex(unsigned a_indexLevel, int a_diff) {
        if (a_indexLevel != INDEX_LEVEL) {
            m_container.offsetIndex(a_indexLevel, a_diff);
            return;
        }
        REFERENCE_OBJECTS_ASSERT(static_cast<int>(m_index) >= -a_diff);
        m_index += static_cast<unsigned>(a_diff);
        REFERENCE_OBJECTS_ASSERT(m_index < m_container.get().size());
    }

    // Erases the element this chain passes through in the list at that level.
    void remove(unsigned a_indexLevel) {
        if (a_indexLevel == INDEX_LEVEL) {
            Container& container = m_container.get();
            container.erase(container.begin() + m_index);
            return;
        }
        REFERENCE_OBJECTS_ASSERT(a_indexLevel > 0);
        m_container.remove(a_indexLevel);
    }

private:
    ParentRef m_container;
    unsigned m_index;
};

template <typename Reference>
struct IsListObjectReference : std::false_type {};

template <typename ParentRef>
struct IsListObjectReference<ListObjectReference<ParentRef>> : std::true_type {};

}  // namespace ReferenceObjects

}  // namespace calvora
