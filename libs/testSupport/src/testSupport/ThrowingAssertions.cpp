/*
 * Turns checking on before connecting the exception, and undoes the two in reverse order when the
 * scope ends.
 */
#include "testSupport/ThrowingAssertions.h"

#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"

namespace testSupport {

ThrowingAssertions::ThrowingAssertions() {
    base::AssertionChecker::enable();
    base::AssertionFailedException::connect();
}

ThrowingAssertions::~ThrowingAssertions() {
    base::AssertionFailedException::disconnect();
    base::AssertionChecker::disable();
}

}  // namespace testSupport
