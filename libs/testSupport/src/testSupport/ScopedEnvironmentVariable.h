#pragma once

#include <optional>
#include <string>

namespace testSupport {

// Sets an environment variable while it lives and restores the value before
// (or its absence) afterwards.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(char const* a_name, char const* a_value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(ScopedEnvironmentVariable const&) = delete;
    ScopedEnvironmentVariable& operator=(ScopedEnvironmentVariable const&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace testSupport
