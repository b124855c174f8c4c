/*
 * Checks the search parameters and names start date policies for output. The check tests its own
 * fields first and then hands over to the nested parameter sets, stopping at the first rule that
 * raises.
 */
#include "scheduler/model/Parameters.h"

#include <ostream>

#include "base/archive/persistence.h"
#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

void Parameters::assertValid() const {
    if (m_nmbInitialSolutions == 0) {
        base::raise<InvalidRequestException>("nmbInitialSolutions must be one or larger.");
    }
    if (m_maxNmbThreads == 0) {
        base::raise<InvalidRequestException>("maxNmbThreads must be one or larger.");
    }
    // An enum class object can hold values outside its enumerators, 3 for example after a cast, so
    // membership is tested name by name. A new policy has to be added here and in the output
    // operator below.
    if (m_startDatePolicy != StartDatePolicy::Earliest && m_startDatePolicy != StartDatePolicy::Latest &&
        m_startDatePolicy != StartDatePolicy::ELBest) {
        base::raise<InvalidRequestException>("startDatePolicy must be Earliest, Latest or ELBest.");
    }
    m_simulatedAnnealingParameters.assertValid();
    m_hillClimbingParameters.assertValid();
    m_constructionHeuristicParameters.assertValid();
}

std::ostream& operator<<(std::ostream& a_stream, Parameters::StartDatePolicy a_policy) {
    switch (a_policy) {
        case Parameters::StartDatePolicy::Earliest:
            return a_stream << "Earliest";
        case Parameters::StartDatePolicy::Latest:
            return a_stream << "Latest";
        case Parameters::StartDatePolicy::ELBest:
            return a_stream << "ELBest";
    }
    return a_stream;
}

}  // namespace scheduler

BASE_PERSISTENCE_INSTANTIATE(scheduler::Parameters);
