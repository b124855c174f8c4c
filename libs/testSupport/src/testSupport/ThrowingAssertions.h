#pragma once

namespace testSupport {

// Switches assertion checking on, with a failed assertion thrown as an
// exception, for the scope.
class ThrowingAssertions {
public:
    ThrowingAssertions();
    ~ThrowingAssertions();
    ThrowingAssertions(ThrowingAssertions const&) = delete;
    ThrowingAssertions& operator=(ThrowingAssertions const&) = delete;
};

}  // namespace testSupport
