#pragma once

#include <iosfwd>
#include <string>

#include "zqAdapter/TimeConstraintKey.h"

namespace zqAdapter {

// One lot under one time constraint.
class LotUnderTimeConstraintKey {
public:
    std::string m_lotID;
    TimeConstraintKey m_tcKey;

    bool operator<(LotUnderTimeConstraintKey const& a_other) const;
};

// "LotID: <lot>, " followed by the time-constraint key's text
std::ostream& operator<<(std::ostream& a_stream, LotUnderTimeConstraintKey const& a_key);

}  // namespace zqAdapter
