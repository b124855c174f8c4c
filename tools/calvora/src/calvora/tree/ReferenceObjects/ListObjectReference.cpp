/*
 * Forwards the assertion hooks of the reference templates to base::AssertionChecker, so that the
 * header with the templates need not include the checker.
 */
#include "calvora/tree/ReferenceObjects/ListObjectReference.h"

#include "base/core/AssertionChecker.h"

namespace calvora {

namespace ReferenceObjects::detail {

bool assertionsEnabled() { return base::AssertionChecker::isEnabled(); }

void checkAssertion(bool a_condition, char const* a_expression, char const* a_file, long a_line) {
    base::AssertionChecker::check(a_condition, a_expression, a_file, a_line);
}

}  // namespace ReferenceObjects::detail

}  // namespace calvora
