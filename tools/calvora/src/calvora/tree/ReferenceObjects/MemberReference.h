#pragma once

#include <utility>

namespace calvora {

namespace ReferenceObjects {

// A data member of the object the parent reference yields. The member selector
// is a value, so one type serves every member of one type along one path.
template <typename ParentRef, typename Field, typename Class>
class MemberReference {
public:
    using Value = Field;
    static constexpr unsigned INDEX_LEVEL = ParentRef::INDEX_LEVEL;

    MemberReference(ParentRef a_parent, Field Class::*a_member) : m_parent(std::move(a_parent)), m_member(a_member) {}

    // Writable also below a const-qualified root object.
    Field& get() const { return const_cast<Field&>(m_parent.get().*m_member); }
    void set(Field const& a_value) const { get() = a_value; }
    void offsetIndex(unsigned a_indexLevel, int a_diff) { m_parent.offsetIndex(a_indexLevel, a_diff); }
    void remove(unsigned a_indexLevel) { m_parent.remove(a_indexLevel); }

private:
    ParentRef m_parent;
    Field Class::*m_member;
};

}  // namespace ReferenceObjects

}  // namespace calvora
