/*
 * Fills in the parts of a request from plain values; fields not set here keep what the
 * constructors of the scheduler types gave them.
 */
#include "testSupport/requestBuilders.h"

#include <utility>

#include "base/time/Duration.h"

namespace testSupport {

scheduler::ResourceDemand demand(unsigned a_resource, bool a_acquire, boost::optional<unsigned> a_setupFamily) {
    scheduler::ResourceDemand result(a_resource, a_acquire);
    // Assigned even when it is boost::none, so a demand without a family holds an empty index, not
    // 0.
    result.m_setupFamilyIndex = a_setupFamily;
    return result;
}

scheduler::Operation operation(int a_duration, std::vector<scheduler::ResourceDemand> a_demands,
                               std::vector<unsigned> a_successors) {
    scheduler::Operation result;
    result.m_processingDuration = base::Duration(a_duration);
    result.m_resources = std::move(a_demands);
    result.m_successorOperations = std::move(a_successors);
    return result;
}

}  // namespace testSupport
