#pragma once

namespace base::cmp {

// Mix-in that derives operator!= from the derived class's operator==.
template <typename Derived>
class EqualityComparable {
public:
    friend bool operator!=(Derived const& a_lhs, Derived const& a_rhs) { return !(a_lhs == a_rhs); }

protected:
    EqualityComparable() = default;
    ~EqualityComparable() = default;
};

}  // namespace base::cmp
