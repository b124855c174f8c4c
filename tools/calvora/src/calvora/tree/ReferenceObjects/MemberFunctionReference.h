#pragma once

#include <type_traits>
#include <utility>

namespace calvora {

namespace ReferenceObjects {

// The result of a getter called on the object the parent reference yields: a
// const member function taking nothing, or a function taking the object.
// Read-only; it ends a chain.
template <typename ParentRef, typename Result, typename Getter>
class MemberFunctionReference {
public:
    using Value = Result;
    static constexpr unsigned INDEX_LEVEL = ParentRef::INDEX_LEVEL;

    MemberFunctionReference(ParentRef a_parent, Getter a_getter) : m_parent(std::move(a_parent)), m_getter(a_getter) {}

    Result get() const {
        if constexpr (std::is_member_function_pointer_v<Getter>) {
            return static_cast<Result>((m_parent.get().*m_getter)());
        } else {
            return static_cast<Result>(m_getter(m_parent.get()));
        }
    }
    ParentRef const& getParent() const { return m_parent; }
    void offsetIndex(unsigned a_indexLevel, int a_diff) { m_parent.offsetIndex(a_indexLevel, a_diff); }
    void remove(unsigned a_indexLevel) { m_parent.remove(a_indexLevel); }

private:
    ParentRef m_parent;
    Getter m_getter;
};

// The element count of a list, as the getter of a count row.
template <typename Container>
unsigned sizeOf(Container const& a_container) {
    return static_cast<unsigned>(a_container.size());
}

}  // namespace ReferenceObjects

}  // namespace calvora
