/*
 * Orders and prints a lot together with its time-constraint key.
 */
#include "zqAdapter/LotUnderTimeConstraintKey.h"

#include <ostream>

namespace zqAdapter {

// The constraint key decides just between entries of the same lot, so a lot's entries are
// adjacent.
bool LotUnderTimeConstraintKey::operator<(LotUnderTimeConstraintKey const& a_other) const {
    if (m_lotID != a_other.m_lotID) {
        return m_lotID < a_other.m_lotID;
    }
    return m_tcKey < a_other.m_tcKey;
}

std::ostream& operator<<(std::ostream& a_stream, LotUnderTimeConstraintKey const& a_key) {
    return a_stream << "LotID: " << a_key.m_lotID << ", " << a_key.m_tcKey;
}

}  // namespace zqAdapter
