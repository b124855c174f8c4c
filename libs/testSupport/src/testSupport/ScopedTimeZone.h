#pragma once

#include "testSupport/ScopedEnvironmentVariable.h"

namespace testSupport {

// Makes a_zone (a TZ value such as "UTC" or "CET-1CEST,M3.5.0,M10.5.0/3") the
// local time zone while it lives.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(char const* a_zone);
    ScopedTimeZone(ScopedTimeZone const&) = delete;
    ScopedTimeZone& operator=(ScopedTimeZone const&) = delete;

private:
    struct ReadZoneOnExit {
        ~ReadZoneOnExit();
    };
    ReadZoneOnExit m_readZoneOnExit;  // destroyed last, once TZ is restored
    ScopedEnvironmentVariable m_variable;
};

}  // namespace testSupport
