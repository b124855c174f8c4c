/*
 * Evaluates and validates the route of a job, a graph of operations linked by successor indices
 * that runs from operation 0 to the last one. The path functions rely on edges pointing forward,
 * which lets one pass in index order find the best path. assertValid enforces this rule along with
 * those for resources, parallel paths and time lags. Broken request rules end in throwInvalid,
 * while failed lookups raise a plain Exception.
 */
#include "scheduler/model/Job.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <boost/container/small_vector.hpp>

#include "base/core/AssertionChecker.h"
#include "base/core/algorithm.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "scheduler/model/Exception.h"
#include "scheduler/model/InvalidRequestException.h"

namespace scheduler {

namespace {

// Per-operation buffers of the route functions; typical routes need no allocation.
template <typename T>
using RouteBuffer = boost::container::small_vector<T, 32>;

using Path = RouteBuffer<unsigned>;

// Shortest path from operation 0 to the final operation by relaxing the successor
// edges in index order; ties keep the predecessor found first. Returns the final
// operation alone when it is never reached. Successors outside the job are skipped
// and the walk back is bounded, so a broken route cannot make it read outside the
// lists or loop.
template <typename Distance, typename Weight, typename Add>
Path findPath(std::vector<Operation> const& a_operations, Distance a_unreached, Distance a_zero, Weight a_weight,
              Add a_add) {
    Path path;
    std::size_t const nmbOperations = a_operations.size();
    if (nmbOperations == 0) {
        return path;
    }
    // Example: edges 0-1, 0-2, 1-3 and 2-3 with weights 5, 4, 2 and 1 give the distances 0, 4, 2
    // and 3, hence the path 0, 2, 3. The weight of operation 0 is left out; it is part of each
    // complete path and cannot change the choice.
    RouteBuffer<Distance> distance(nmbOperations, a_unreached);
    RouteBuffer<unsigned> predecessor(nmbOperations, INVALID_INDEX);
    distance[0] = a_zero;
    // One pass is enough because edges point forward: when i is visited, its predecessors have
    // been handled and distance[i] is final.
    for (unsigned i = 0; i < nmbOperations; ++i) {
        for (unsigned const successor : a_operations[i].m_successorOperations) {
            if (successor >= nmbOperations) {
                continue;
            }
            // a_unreached must absorb whatever a_add adds to it, as infinity does. Otherwise an
            // operation that cannot be reached from 0 could become a predecessor.
            Distance const candidate = a_add(distance[i], a_weight(a_operations[successor]));
            if (candidate < distance[successor]) {
                distance[successor] = candidate;
                predecessor[successor] = i;
            }
        }
    }
    unsigned current = static_cast<unsigned>(nmbOperations - 1);
    path.push_back(current);
    while (predecessor[current] != INVALID_INDEX && path.size() < nmbOperations) {
        current = predecessor[current];
        path.push_back(current);
    }
    std::reverse(path.begin(), path.end());
    BASE_ASSERT(!path.empty());
    return path;
}

Path findShortestPath(std::vector<Operation> const& a_operations) {
    return findPath(
        a_operations, base::Duration::infinity(), base::Duration(),
        [](Operation const& a_operation) { return a_operation.m_processingDuration; },
        [](base::Duration a_lhs, base::Duration a_rhs) { return a_lhs + a_rhs; });
}

}  // namespace

// Both ends are included: a job with one operation gives {0}, a job without operations an empty
// list.
std::vector<unsigned> Job::getShortestPath() const {
    Path const path = findShortestPath(m_operations);
    return std::vector<unsigned>(path.begin(), path.end());
}

// Parallel paths count as alternatives, of which the shortest is taken. Durations are added up
// again because the distances leave out operation 0: durations 5, 4, 2 and 1 on a route with
// operations 1 and 2 in parallel give 5 + 2 + 1 = 8.
base::Duration Job::getTheoreticalRouteDuration() const {
    base::Duration sum;
    for (unsigned const operationIndex : findShortestPath(m_operations)) {
        sum += m_operations[operationIndex].m_processingDuration;
    }
    return sum;
}

// Negated scores turn the search for the highest total into a shortest-path search: of two
// parallel operations with scores 3 and 7, the weight -7 wins. Negative weights are no problem for
// a single pass over forward edges.
double Job::getMaximumTotalScore() const {
    Path const path = findPath(
        m_operations, std::numeric_limits<double>::infinity(), 0.0,
        [](Operation const& a_operation) { return -a_operation.m_score; },
        [](double a_lhs, double a_rhs) { return a_lhs + a_rhs; });
    // The true scores are summed here, with operation 0 included and without the negation.
    double sum = 0.0;
    for (unsigned const operationIndex : path) {
        sum += m_operations[operationIndex].m_score;
    }
    return sum;
}

// Follows the single successors from the acquiring operation to the next one that names the same
// resource. If operation 2 acquires it, 3 does not use it and 4 lists it as its second demand, the
// result is operation 4, demand 1.
Job::ResourceDemandHandler Job::getResourceRelease(ResourceDemandHandler const& a_resourceAcquisition) const {
    BASE_ASSERT(getResourceDemand(a_resourceAcquisition).m_acquire);
    unsigned const resourceIndex = getResourceDemand(a_resourceAcquisition).m_resourceIndex;
    unsigned result = a_resourceAcquisition.m_operationIndex;
    // Successors point forward in a valid route, so the walk ends within the job.
    while (true) {
        BASE_ASSERT(getOperation(result).m_successorOperations.size() == 1);
        std::vector<unsigned> const& successors = getOperation(result).m_successorOperations;
        // A fork, the end of the route, a backward edge or an index outside the job stops the
        // search and leads to the exception below.
        if (successors.size() != 1 || successors.front() <= result || successors.front() >= m_operations.size()) {
            break;
        }
        result = successors.front();
        std::vector<ResourceDemand> const& demands = m_operations[result].m_resources;
        for (unsigned demandIndex = 0; demandIndex < demands.size(); ++demandIndex) {
            // The first later demand for the resource counts as its release, whatever its
            // m_acquire flag says.
            if (demands[demandIndex].m_resourceIndex == resourceIndex) {
                return ResourceDemandHandler(result, demandIndex);
            }
        }
    }
    base::raise<Exception>(base::stringtools::concat("Job '", m_identifier, "': resource ", resourceIndex,
                                                     " acquired by operation ", a_resourceAcquisition.m_operationIndex,
                                                     " is never released."));
}

// Counts incoming edges; assertValid takes a count above 1 as the mark of a join. A successor
// listed twice is counted twice, and one outside the job is skipped.
std::vector<unsigned> Job::getNmbPredecessorOperations() const {
    std::vector<unsigned> nmbPredecessors(m_operations.size(), 0);
    for (Operation const& operation : m_operations) {
        for (unsigned const successor : operation.m_successorOperations) {
            if (successor < nmbPredecessors.size()) {
                ++nmbPredecessors[successor];
            }
        }
    }
    return nmbPredecessors;
}

void Job::throwInvalid(std::string const& a_message) const {
    base::raise<InvalidRequestException>("Invalid Request, Job '" + m_identifier + "', " + a_message);
}

// Puts the operation in front and leaves the job to the other overload, giving "Invalid Request,
// Job 'A', Operation 3, ...".
void Job::throwInvalid(std::string const& a_message, unsigned a_operationIndex) const {
    throwInvalid("Operation " + std::to_string(a_operationIndex) + ", " + a_message);
}

// A plain Exception, so a handler for InvalidRequestException does not catch it.
void Job::raiseInvalidOperationIndex(unsigned a_operationIndex) const {
    base::raise<Exception>(
        base::stringtools::concat("Job '", m_identifier, "' has no operation ", toString(a_operationIndex), "."));
}

void Job::raiseInvalidResourceDemandIndex(ResourceDemandHandler const& a_handler) const {
    base::raise<Exception>(base::stringtools::concat("Operation ", a_handler.m_operationIndex, " of job '",
                                                     m_identifier, "' has no resource demand ",
                                                     toString(a_handler.m_resourceDemandIndex), "."));
}

// Raises at the first broken rule, and the order of the passes matters. The first pass proves that
// successor indices are in range, so later ones may index with them. The second proves that edges
// point forward and that only the last operation has no successor, so the walks of the fork and
// time-lag checks come to an end.
void Job::assertValid() const {
    // Exactly 0 seconds is accepted.
    if (m_initiationDate.getSeconds() < 0) {
        throwInvalid("Initiation date must be positive.");
    } else if (m_releaseDate < m_initiationDate) {
        throwInvalid("Initiation date must not be later than release date.");
    }
    // A NaN weight cannot be stored and read back, and would poison every weighted criterion.
    if (std::isnan(m_weight)) {
        throwInvalid("The job weight must be a number.");
    }

    auto const nmbOperations = static_cast<unsigned>(m_operations.size());
    // The batch families of the paths leaving one operation, so far.
    std::unordered_set<unsigned> successorFamilies;
    for (unsigned i = 0; i < nmbOperations; ++i) {
        Operation const& operation = m_operations[i];
        operation.assertValid();
        if (std::isnan(operation.m_score)) {
            throwInvalid("The score must be a number.", i);
        }
        std::vector<unsigned> const& successors = operation.m_successorOperations;
        successorFamilies.clear();
        for (std::size_t k = 0; k < successors.size(); ++k) {
            if (successors[k] >= nmbOperations) {
                throwInvalid("Invalid operation referenced in successorOperations.", i);
            }
            boost::optional<unsigned> const& family = m_operations[successors[k]].m_batchFamilyIndex;
            // insert reports false for a family already present: successors with the families 2,
            // none and 2 fail at the third. Operations without a family never clash.
            if (family && !successorFamilies.insert(*family).second) {
                throwInvalid("A batch family index is repeated in parallel route paths.", i);
            }
        }
    }

    std::vector<unsigned> const nmbPredecessors = getNmbPredecessorOperations();
    // One way in and one way out. On a forward route operation 0 has no way in and the last
    // operation no way out, so neither can acquire or release a resource.
    auto hasSingleLink = [&](unsigned a_operationIndex) {
        return m_operations[a_operationIndex].m_successorOperations.size() == 1 && nmbPredecessors[a_operationIndex] == 1;
    };

    for (unsigned j = 0; j < nmbOperations; ++j) {
        Operation const& operation = m_operations[j];
        std::vector<unsigned> const& successors = operation.m_successorOperations;
        if (operation.m_processingDuration.isInfinite()) {
            throwInvalid("The processing duration must not be infinite.", j);
        }
        if (!base::algorithm::isUnique(successors)) {
            throwInvalid("Successor operations must be given without duplicates for each operation.", j);
        }
        if (!successors.empty()) {
            // For a single successor this is the whole direction test; the loop below covers the
            // others of a fork.
            if (successors.front() <= j) {
                throwInvalid("Successor operations must contain only forward references.", j);
            }
            if (successors.size() >= 2) {
                for (unsigned const successor : successors) {
                    // Refuses an edge from a fork straight to a join, as 0-2 in the route 0-1,
                    // 0-2, 1-2. Each parallel path therefore holds at least one operation of its
                    // own.
                    if (nmbPredecessors[successor] > 1) {
                        throwInvalid("Bridging edges between separator nodes are not allowed.", j);
                    }
                    if (successor <= j) {
                        throwInvalid("Successor operations must contain only forward references.", j);
                    }
                }
            }
        } else if (j != nmbOperations - 1) {
            // The last operation needs no opposite test: a successor of it would be out of range
            // or not forward, and both are refused above.
            throwInvalid("All non-final operation of a job must have at least one successor.", j);
        }
        for (ResourceDemand const& demand : operation.m_resources) {
            if (!demand.m_acquire) {
                continue;
            }
            if (!hasSingleLink(j)) {
                throwInvalid("Acquired resource is not released properly.", j);
            }
            // Walks from the acquiring operation to the next one that uses the resource. No fork
            // or join may lie on the way, because getResourceRelease can follow only single
            // successors. front() is valid in each round, as hasSingleLink has confirmed exactly
            // one successor for current.
            unsigned current = j;
            while (true) {
                unsigned const next = m_operations[current].m_successorOperations.front();
                // A backward edge is reported when its operation is checked; stopping
                // here keeps a cyclic route from trapping the walk.
                if (next <= current) {
                    break;
                }
                current = next;
                // Tested before the search for the resource, so the releasing operation itself
                // must have a single link too.
                if (!hasSingleLink(current)) {
                    throwInvalid("Acquired resource is not released properly.", j);
                }
                if (contains(m_operations[current].m_resources, demand.m_resourceIndex)) {
                    break;
                }
            }
        }
        // One operation cannot release and acquire the same resource through two demands, since
        // its index would appear twice.
        std::vector<unsigned> resourceIndices;
        resourceIndices.reserve(operation.m_resources.size());
        for (ResourceDemand const& demand : operation.m_resources) {
            resourceIndices.push_back(demand.m_resourceIndex);
        }
        if (!base::algorithm::isUnique(std::move(resourceIndices))) {
            throwInvalid("Resources must be given without duplicates for each operation.", j);
        }
    }

    // The engine handles one level of parallel paths: a path leaving a fork must
    // reach its join without passing another fork.
    for (unsigned j = 0; j < nmbOperations; ++j) {
        std::vector<unsigned> const& successors = m_operations[j].m_successorOperations;
        if (successors.size() < 2) {
            continue;
        }
        for (unsigned current : successors) {
            // At most one predecessor means the walk is still inside its path; a join ends it.
            // With the edges 0-1, 0-2, 1-3 and 2-3 both walks stop at operation 3. current is a
            // copy, so moving it leaves the successor list alone.
            while (nmbPredecessors[current] <= 1) {
                std::vector<unsigned> const& next = m_operations[current].m_successorOperations;
                if (next.size() >= 2) {
                    throwInvalid("Forks must not be nested inside parallel route paths.", current);
                }
                if (next.empty()) {
                    break;
                }
                current = next.front();
            }
        }
    }

    // Accepts operations outside parallel paths that use no resources. Following single successors
    // from inside a path meets the join before any fork: with the edges 0-1, 0-2, 1-3 and 2-3,
    // operation 1 runs into 3, which has two predecessors, and is refused. Operation 0 is a fork
    // and 3 has no successor, so both pass. The starting operation's own predecessors are not
    // counted, which lets a join qualify.
    auto assertSeparator = [&](unsigned a_operationIndex) {
        if (!m_operations[a_operationIndex].m_resources.empty()) {
            throwInvalid("Operations given in maximum time lags must reference separator nodes.");
        }
        unsigned current = a_operationIndex;
        while (m_operations[current].m_successorOperations.size() == 1) {
            current = m_operations[current].m_successorOperations.front();
            if (nmbPredecessors[current] > 1) {
                throwInvalid("Operations given in maximum time lags must reference separator nodes.");
            }
        }
    };
    for (MaximumTimeLag const& timeLag : m_maximumTimeLags) {
        timeLag.assertValid(m_identifier);
        if (timeLag.m_startDate && m_releaseDate < *timeLag.m_startDate) {
            throwInvalid("Maximum time lag must not start later than release date.");
        }
        // assertSeparator indexes m_operations with this value, so the range test comes first. In
        // a job without operations any time lag that gets this far is refused here.
        if (timeLag.m_endOperationIndex >= nmbOperations) {
            throwInvalid("Maximum time lag must reference valid operations.");
        }
        assertSeparator(timeLag.m_endOperationIndex);
        if (timeLag.m_startOperationIndex) {
            assertSeparator(*timeLag.m_startOperationIndex);
        }
    }
}

}  // namespace scheduler
