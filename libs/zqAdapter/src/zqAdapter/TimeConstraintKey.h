#pragma once

#include <iosfwd>
#include <string>

namespace zqAdapter {

// One time constraint between two route steps.
class TimeConstraintKey {
public:
    std::string m_genericTimeConstraintID;
    std::string m_startRouteStepID;
    std::string m_endRouteStepID;

    bool operator<(TimeConstraintKey const& a_other) const;
};

// "GenericTimeConstraintID: <id>, StartRouteStepID: <start>, EndRouteStepID: <end>"
std::ostream& operator<<(std::ostream& a_stream, TimeConstraintKey const& a_key);

}  // namespace zqAdapter
