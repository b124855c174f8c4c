/*
 * Validates the construction heuristic's parameters and prints its method; validation raises at
 * the first bad field, so later ones go unreported.
 */
#include "scheduler/model/ConstructionHeuristicParameters.h"

#include <ostream>

#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

void ConstructionHeuristicParameters::assertValid() const {
    // A NaN size fails the first check.
    if (!(m_relativeRCLSize >= 0.0f)) {
        base::raise<InvalidRequestException>("relativeRCLSize must not be negative.");
    }
    // Both bounds are allowed: 0 and 1 pass.
    if (m_relativeRCLSize > 1.0f) {
        base::raise<InvalidRequestException>("relativeRCLSize must not be greater than one.");
    }
    // An unset tournament size is valid; only an explicit zero is rejected.
    if (m_tournamentSize && *m_tournamentSize == 0) {
        base::raise<InvalidRequestException>("tournamentSize must be greater than zero.");
    }
    // An enum variable can hold a value outside its enumerators, for example after a cast from an
    // integer.
    if (m_method != Method::GreedyJobInsertions && m_method != Method::ListScheduling) {
        base::raise<InvalidRequestException>("method must be GreedyJobInsertions or ListScheduling.");
    }
}

std::ostream& operator<<(std::ostream& a_stream, ConstructionHeuristicParameters::Method a_method) {
    switch (a_method) {
        case ConstructionHeuristicParameters::Method::GreedyJobInsertions:
            return a_stream << "GreedyJobInsertions";
        case ConstructionHeuristicParameters::Method::ListScheduling:
            return a_stream << "ListScheduling";
    }
    // Reached only for a value that is no enumerator; nothing is printed then.
    return a_stream;
}

}  // namespace scheduler
