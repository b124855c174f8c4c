#pragma once

#include <utility>

#include "calvora/tree/ReferenceObjects/MemberFunctionReference.h"

namespace calvora {

namespace ReferenceObjects {

// A value read through a getter and written through a setter of the object the
// parent reference yields; it ends a chain.
template <typename ParentRef, typename Value_, typename Getter, typename Setter>
class EncapsulatedReference {
public:
    using Value = Value_;
    static constexpr unsigned INDEX_LEVEL = ParentRef::INDEX_LEVEL;

    EncapsulatedReference(ParentRef a_parent, Getter a_getter, Setter a_setter)
        : m_getter(std::move(a_parent), a_getter), m_setter(a_setter) {}

    Value get() const { return m_getter.get(); }
    // Whatever the setter raises passes through.
    void set(Value const& a_value) const { (m_getter.getParent().get().*m_setter)(a_value); }
    void offsetIndex(unsigned a_indexLevel, int a_diff) { m_getter.offsetIndex(a_indexLevel, a_diff); }
    void remove(unsigned a_indexLevel) { m_getter.remove(a_indexLevel); }

private:
    MemberFunctionReference<ParentRef, Value, Getter> m_getter;
    Setter m_setter;
};

}  // namespace ReferenceObjects

}  // namespace calvora
