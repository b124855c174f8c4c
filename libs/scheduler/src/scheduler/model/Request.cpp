/*
 * Resets, checks and compares whole requests, and converts the lookahead of old documents.
 */
#include "scheduler/model/Request.h"

#include <algorithm>
#include <sstream>

#include "base/archive/persistence.h"

namespace scheduler {

namespace {

// Writes the whole request on each call; a field that serialization leaves out takes no part in
// equality.
std::string toBinaryImage(Request const& a_request) {
    std::stringstream image(std::ios::in | std::ios::out | std::ios::binary);
    base::persistence::saveToStream<base::persistence::BinaryAspect>(a_request, image);
    return image.str();
}

}  // namespace

void Request::clear() { *this = Request(); }

void Request::assertValid() const {
    m_scenario.assertValid();
    m_parameters.assertValid();
    m_objectiveFunction.assertValid();
}

bool Request::operator==(Request const& a_other) const { return toBinaryImage(*this) == toBinaryImage(a_other); }

// Needs the loaded scenario, since it reads the number of jobs.
void Request::convertLookahead() {
    std::size_t const nmbJobs = m_scenario.m_jobs.size();
    // Without jobs the quotient below would be 0 / 0.
    if (nmbJobs == 0) {
        m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize = ConstructionHeuristicParameters().m_relativeRCLSize;
        return;
    }
    // Widening before the addition keeps the largest 32-bit lookahead from wrapping to 0.
    // Lookahead 4 gives 5 / 20 = 0.25 for 20 jobs, and 3 / 3 = 1 for 3 jobs.
    std::uint64_t const candidates =
        std::min<std::uint64_t>(std::uint64_t{m_parameters.m_constructionHeuristicParameters.m_lookahead} + 1, nmbJobs);
    m_parameters.m_constructionHeuristicParameters.m_relativeRCLSize =
        static_cast<float>(static_cast<long double>(candidates) / static_cast<long double>(nmbJobs));
}

}  // namespace scheduler

BASE_PERSISTENCE_INSTANTIATE(scheduler::Request);
