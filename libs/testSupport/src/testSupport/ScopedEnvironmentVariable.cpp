/*
 * Keeps a copy of the variable's value, or none where it was unset, so that the destructor can
 * tell an empty value from a missing one.
 */
#include "testSupport/ScopedEnvironmentVariable.h"

#include <cstdlib>

namespace testSupport {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(char const* a_name, char const* a_value) : m_name(a_name) {
    if (char const* const old = std::getenv(a_name)) {
        m_old = old;
    }
    setenv(a_name, a_value, 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    if (m_old) {
        setenv(m_name.c_str(), m_old->c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

}  // namespace testSupport
