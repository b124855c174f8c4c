#pragma once

namespace calvora {

namespace ReferenceObjects {

// The start of a field reference: the address of the object a model holds.
// T may be const-qualified; the member links below it still write.
template <typename T>
class ObjectReference {
public:
    using Value = T;
    static constexpr unsigned INDEX_LEVEL = 0;

    explicit ObjectReference(T& a_object) : m_object(&a_object) {}

    T& get() const { return *m_object; }
    void offsetIndex(unsigned /*a_indexLevel*/, int /*a_diff*/) {}
    void remove(unsigned /*a_indexLevel*/) {}

private:
    T* m_object;
};

}  // namespace ReferenceObjects

}  // namespace calvora
