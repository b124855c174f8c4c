#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace base::test {

// Sets an environment variable while it lives and restores the value before
// (or its absence) afterwards.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(char const* a_name, char const* a_value) : m_name(a_name) {
        if (char const* const old = std::getenv(a_name)) {
            m_old = old;
        }
        setenv(a_name, a_value, 1);
    }
    ~ScopedEnvironmentVariable() {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnvironmentVariable(ScopedEnvironmentVariable const&) = delete;
    ScopedEnvironmentVariable& operator=(ScopedEnvironmentVariable const&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Makes a_zone (a TZ value such as "UTC" or "CET-1CEST,M3.5.0,M10.5.0/3") the
// local time zone while it lives.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(char const* a_zone) : m_variable("TZ", a_zone) { tzset(); }
    ScopedTimeZone(ScopedTimeZone const&) = delete;
    ScopedTimeZone& operator=(ScopedTimeZone const&) = delete;

private:
    struct ReadZoneOnExit {
        ~ReadZoneOnExit() { tzset(); }
    };
    ReadZoneOnExit m_readZoneOnExit;  // destroyed last, once TZ is restored
    ScopedEnvironmentVariable m_variable;
};

}  // namespace base::test
