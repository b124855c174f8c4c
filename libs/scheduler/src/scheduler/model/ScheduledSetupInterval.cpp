/*
 * Derives equality and order of setups from one shared key, so two setups are equal exactly when
 * neither sorts before the other.
 */
#include "scheduler/model/ScheduledSetupInterval.h"

#include <tuple>

namespace scheduler {

namespace {
// The tuple compares from left to right: resource 1 at second 50 sorts before resource 2 at second
// 10.
auto key(ScheduledSetupInterval const& a_setup) {
    return std::make_tuple(a_setup.m_resourceIndex, a_setup.m_interval.getBegin().getSeconds(),
                           a_setup.m_interval.getEnd().getSeconds(), a_setup.m_precedingFamilyIndex,
                           a_setup.m_succeedingFamilyIndex);
}
}  // namespace

bool ScheduledSetupInterval::operator==(ScheduledSetupInterval const& a_other) const {
    return key(*this) == key(a_other);
}

bool ScheduledSetupInterval::operator<(ScheduledSetupInterval const& a_other) const {
    return key(*this) < key(a_other);
}

}  // namespace scheduler
