/*
 * Turns a request into the node-based tables that the graph and the search read. The constructor
 * runs the steps once, in a fixed order: operations are numbered first, then the route graph and
 * the acquisition and release pairs are built, and from these come separators, movable nodes,
 * their components and neighbours. Setup durations, time lags, unavailabilities and flags follow.
 * The last step schedules once on a graph built from this object, to get the utopia indicators.
 * Tables with rows of differing length are mostly made in two passes, one counting and one
 * filling.
 */
#include "scheduler/preprocessing/Preprocessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/Logging.h"

namespace scheduler {

namespace {

// A date taken as the duration since time 0: infinite stays infinite, a
// negative date raises Duration::OverflowException with its value.
base::Duration durationSinceEpoch(base::PointInTime a_date) {
    if (a_date.isInfinite()) {
        return base::Duration::infinity();
    }
    return base::Duration(a_date.getSeconds());
}

}  // namespace

// The order of the calls matters. The route graph needs the full mapper, separators need the
// resource acquisitions, and isMovable() needs separators and setup families, so the three movable
// steps and the trailing separators come after both. The utopia step hands this object to a graph
// and reads m_hasTargets, so it stays last.
Preprocessor::Preprocessor(Request const& a_request, Callbacks const* a_callbacks)
    : m_request(a_request), m_indicatorComparator(a_request.m_objectiveFunction) {
    // Comes first because later steps do arithmetic on the release dates.
    assertFiniteDates();
    Scenario const& scenario = getScenario();
    unsigned nmbOperations = 0;
    for (Job const& job : scenario.m_jobs) {
        m_mapper.addJob(static_cast<unsigned>(job.m_operations.size()));
        nmbOperations += static_cast<unsigned>(job.m_operations.size());
    }
    // The two additional entries are the start node 0 and the final node. Loops over operation
    // nodes therefore run from 1 to nmbNodes - 2.
    m_nodeData.resize(nmbOperations + 2);
    m_jobData.resize(scenario.m_jobs.size());
    m_routes = computeRouteGraph();
    initializeResourceAcquisitions();
    precomputeNodeAndJobData();
    precomputeNodeSetupFamilies();
    precomputeSeparatorNodes();
    precomputeMovableNodes();
    precomputeMovableComponents();
    precomputeMovableNeighbors();
    precomputeSequenceDependentSetupDurations();
    precomputeMaxTimeLags();
    precomputeTrailingSeparatorNodes();
    precomputeHasScores();
    precomputeHasTargets();
    precomputeUnavailabilityPeriods();
    precomputeUtopiaIndicators(a_callbacks);
}

// Raises InvalidRequestException at the first infinite date, jobs before resources, naming the job
// or resource concerned.
void Preprocessor::assertFiniteDates() const {
    for (Job const& job : getScenario().m_jobs) {
        if (job.m_releaseDate.isInfinite()) {
            base::raise<InvalidRequestException>(
                base::stringtools::concat("Job '", job.m_identifier, "' has an infinite release date."));
        }
    }
    for (Resource const& resource : getScenario().m_resources) {
        if (resource.m_availabilityDate.isInfinite()) {
            base::raise<InvalidRequestException>(
                base::stringtools::concat("Resource '", resource.m_identifier, "' has an infinite availability date."));
        }
    }
}

// For operation nodes only: node 0 lies before the first job, and the final node belongs to none.
Operation const& Preprocessor::getOperation(unsigned a_nodeIndex) const {
    return m_mapper.getOperationHandle(a_nodeIndex).get(getScenario().m_jobs);
}

// Tells whether a move may start at this node. Artificial nodes are excluded. A separator counts
// when it demands a resource, any other node when it directly follows a separator and so begins a
// stretch that is moved as a whole. Valid only once separators and setup families are filled in.
bool Preprocessor::isMovable(unsigned a_nodeIndex) const {
    unsigned const nmbNodes = getNmbNodes();
    if (a_nodeIndex == 0 || a_nodeIndex + 1 >= nmbNodes) {
        return false;
    }
    if (m_nodeData[a_nodeIndex].m_isSeparator) {
        // The row has one entry per resource demand, with or without a family, so an empty row
        // means that the operation demands nothing.
        return !m_nodeSetupFamilies[a_nodeIndex].empty();
    }
    // A node that is no separator has exactly one route predecessor, as precomputeSeparatorNodes()
    // marks the others; looking at the front edge is enough.
    auto const predecessors = m_routes.getIncomingEdges(a_nodeIndex);
    BASE_ASSERT(m_routes.getIncomingEdges(a_nodeIndex).size() == 1);
    return !predecessors.empty() && m_nodeData[predecessors.front().m_oppositeNode].m_isSeparator;
}

// Builds the graph of the operations' successor relations. The first pass counts degrees, which
// fix the row sizes, and the second writes the edges. Node 0 and the final node get no edges here,
// so a job's first operation has in-degree 0 unless another operation names it as successor.
Preprocessor::RouteGraph Preprocessor::computeRouteGraph() const {
    std::vector<Job> const& jobs = getScenario().m_jobs;
    unsigned const nmbNodes = m_mapper.getFinalNodeIndex() + 1;
    std::vector<unsigned> inDegrees(nmbNodes, 0);
    std::vector<unsigned> outDegrees(nmbNodes, 0);
    for (unsigned jobIndex = 0; jobIndex < jobs.size(); ++jobIndex) {
        std::vector<Operation> const& operations = jobs[jobIndex].m_operations;
        for (unsigned operationIndex = 0; operationIndex < operations.size(); ++operationIndex) {
            unsigned const node = m_mapper.getNodeIndex(OperationHandle(jobIndex, operationIndex));
            outDegrees[node] = static_cast<unsigned>(operations[operationIndex].m_successorOperations.size());
            for (unsigned const successor : operations[operationIndex].m_successorOperations) {
                // Successor numbers count within the job, so they need the same job index to
                // become nodes.
                ++inDegrees[m_mapper.getNodeIndex(OperationHandle(jobIndex, successor))];
            }
        }
    }
    RouteGraph routes(inDegrees, outDegrees, EmptyEdge());
    for (unsigned jobIndex = 0; jobIndex < jobs.size(); ++jobIndex) {
        std::vector<Operation> const& operations = jobs[jobIndex].m_operations;
        for (unsigned operationIndex = 0; operationIndex < operations.size(); ++operationIndex) {
            unsigned const node = m_mapper.getNodeIndex(OperationHandle(jobIndex, operationIndex));
            auto outgoing = routes.getMutableOutgoingEdges(node);
            std::vector<unsigned> const& successors = operations[operationIndex].m_successorOperations;
            for (unsigned k = 0; k < successors.size(); ++k) {
                unsigned const target = m_mapper.getNodeIndex(OperationHandle(jobIndex, successors[k]));
                outgoing[k].m_oppositeNode = target;
                auto incoming = routes.getMutableIncomingEdges(target);
                // An incoming slot still holding INVALID_INDEX is free. Sources are visited in
                // ascending node order, so each incoming row ends up ascending as well. The first
                // pass counted one slot per successor entry, which is why a free one must exist.
                auto const it = std::find_if(incoming.begin(), incoming.end(), [](RouteGraph::Edge const& a_edge) {
                    return a_edge.m_oppositeNode == INVALID_INDEX;
                });
                BASE_ASSERT(it != incoming.end());
                if (it != incoming.end()) {
                    it->m_oppositeNode = node;
                }
            }
        }
    }
    return routes;
}

// Links each acquiring demand with the demand that releases the resource, in both directions: from
// the acquiring node to its releases and from the releasing node to its acquisitions. Both may be
// the same node.
void Preprocessor::initializeResourceAcquisitions() {
    std::vector<Job> const& jobs = getScenario().m_jobs;
    unsigned const nmbNodes = getNmbNodes();
    std::vector<unsigned> nmbAcquisitions(nmbNodes, 0);
    std::vector<unsigned> nmbReleases(nmbNodes, 0);
    // Used for counting and again for filling, so that the row sizes and the entries written
    // cannot drift apart.
    auto forEachAcquisition = [&](auto&& a_visit) {
        for (unsigned jobIndex = 0; jobIndex < jobs.size(); ++jobIndex) {
            Job const& job = jobs[jobIndex];
            for (unsigned operationIndex = 0; operationIndex < job.m_operations.size(); ++operationIndex) {
                std::vector<ResourceDemand> const& demands = job.m_operations[operationIndex].m_resources;
                for (unsigned demandIndex = 0; demandIndex < demands.size(); ++demandIndex) {
                    if (!demands[demandIndex].m_acquire) {
                        continue;
                    }
                    Job::ResourceDemandHandler const release =
                        job.getResourceRelease(Job::ResourceDemandHandler(operationIndex, demandIndex));
                    a_visit(m_mapper.getNodeIndex(OperationHandle(jobIndex, operationIndex)), demandIndex,
                            m_mapper.getNodeIndex(OperationHandle(jobIndex, release.m_operationIndex)),
                            release.m_resourceDemandIndex);
                }
            }
        }
    };
    forEachAcquisition([&](unsigned a_acquiringNode, unsigned, unsigned a_releasingNode, unsigned) {
        ++nmbAcquisitions[a_acquiringNode];
        ++nmbReleases[a_releasingNode];
    });
    m_releasesOfAcquisitions.assign(nmbAcquisitions, EdgeHandle());
    m_acquisitionsOfReleases.assign(nmbReleases, EdgeHandle());
    // A default EdgeHandle marks a free slot, so rows fill from the front in the order of the
    // visits.
    auto insertIntoFirstUnset = [](RowRange<EdgeHandle> a_row, EdgeHandle const& a_handle) {
        auto const it = std::find(a_row.begin(), a_row.end(), EdgeHandle());
        BASE_ASSERT(it != a_row.end());
        if (it != a_row.end()) {
            *it = a_handle;
        }
    };
    forEachAcquisition([&](unsigned a_acquiringNode, unsigned a_acquiringDemand, unsigned a_releasingNode,
                           unsigned a_releasingDemand) {
        // Edge 0 of a node is its route edge, hence the shift by one: demand 0 is edge 1, demand 2
        // is edge 3. getFeasibleInsertionMoves() relies on the same numbering when it drops the
        // first edge.
        EdgeHandle const acquisition(a_acquiringNode, a_acquiringDemand + 1);
        EdgeHandle const release(a_releasingNode, a_releasingDemand + 1);
        insertIntoFirstUnset(m_releasesOfAcquisitions[a_acquiringNode], release);
        insertIntoFirstUnset(m_acquisitionsOfReleases[a_releasingNode], acquisition);
    });
}

// Copies the per-job and per-operation values into flat arrays indexed by job and by node.
// Optional values missing in the request leave the defaults of the target: no due date stays
// infinite, no rank stays INVALID_INDEX.
void Preprocessor::precomputeNodeAndJobData() {
    std::vector<Job> const& jobs = getScenario().m_jobs;
    for (unsigned jobIndex = 0; jobIndex < jobs.size(); ++jobIndex) {
        Job const& job = jobs[jobIndex];
        PrecomputedJobData& jobData = m_jobData[jobIndex];
        if (!job.m_operations.empty()) {
            jobData.m_firstNodeIndex = m_mapper.getNodeIndex(OperationHandle(jobIndex, 0));
        }
        jobData.m_capacity = Capacity::createJobCapacity(job);
        jobData.m_initiationDate = job.m_initiationDate;
        jobData.m_releaseDate = job.m_releaseDate;
        if (job.m_dueDate) {
            jobData.m_dueDate = *job.m_dueDate;
            jobData.m_hasDueDate = true;
            // One job with a due date is enough to set the flag for the whole request.
            m_hasDueDates = true;
        }
        jobData.m_weight = job.m_weight;
        jobData.m_theoreticalRouteDuration = job.getTheoreticalRouteDuration();
        // Released so late that no schedule can end it at a date before the
        // infinite point: its dates could not be computed.
        std::int64_t const earliestEnd =
            std::int64_t{job.m_releaseDate.getSeconds()} + jobData.m_theoreticalRouteDuration.getSeconds();
        // The sum is formed in 64 bits before it is compared. An end exactly at the infinite point
        // is refused too, since that value no longer counts as a date.
        if (earliestEnd >= base::PointInTime::INFINITE_SECONDS) {
            base::raise<InvalidRequestException>(base::stringtools::concat(
                "Job '", job.m_identifier, "' cannot end before the infinite point in time: release date ",
                job.m_releaseDate.getSeconds(), " plus shortest route duration ",
                jobData.m_theoreticalRouteDuration.getSeconds(), " is not below ", base::PointInTime::INFINITE_SECONDS,
                "."));
        }
        for (unsigned operationIndex = 0; operationIndex < job.m_operations.size(); ++operationIndex) {
            Operation const& operation = job.m_operations[operationIndex];
            PrecomputedNodeData& nodeData = m_nodeData[m_mapper.getNodeIndex(OperationHandle(jobIndex, operationIndex))];
            nodeData.m_processingDuration = operation.m_processingDuration;
            nodeData.m_batchFamilyIndex = operation.m_batchFamilyIndex;
            // The family index is used as a position in the scenario's list, so it has to lie
            // below the list's size.
            BASE_ASSERT(!nodeData.m_batchFamilyIndex ||
                        nodeData.m_batchFamilyIndex.get() < m_request.m_scenario.m_batchFamilies.size());
            nodeData.m_jobIndex = jobIndex;
            nodeData.m_score = operation.m_score;
            if (operation.m_rank) {
                nodeData.m_rank = *operation.m_rank;
            }
        }
    }
}

// Entry k of a node's row belongs to demand k, and thus to edge k + 1. The row length equals the
// number of demands, which isMovable() uses as well. The artificial nodes have empty rows.
void Preprocessor::precomputeNodeSetupFamilies() {
    unsigned const nmbNodes = getNmbNodes();
    std::vector<unsigned> rowSizes(nmbNodes, 0);
    for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
        rowSizes[node] = static_cast<unsigned>(getResourceDemands(node).size());
    }
    m_nodeSetupFamilies.assign(rowSizes, boost::none);
    for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
        std::vector<ResourceDemand> const& demandedResources = getResourceDemands(node);
        auto row = m_nodeSetupFamilies[node];
        BASE_ASSERT(m_nodeSetupFamilies[node].size() == demandedResources.size());
        for (unsigned k = 0; k < demandedResources.size(); ++k) {
            row[k] = demandedResources[k].m_setupFamilyIndex;
        }
    }
}

// Gives each operation node the unavailability periods of all resources it demands, merged into
// one row and kept in two orders. Periods [2, 5] and [3, 9] are stored as [2, 5], [3, 9] by begin
// and as [3, 9], [2, 5] by descending end. The same position in both rows therefore need not mean
// the same period.
void Preprocessor::precomputeUnavailabilityPeriods() {
    unsigned const nmbNodes = getNmbNodes();
    std::vector<Resource> const& resources = getScenario().m_resources;
    std::vector<unsigned> rowSizes(nmbNodes, 0);
    for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
        for (ResourceDemand const& demand : getResourceDemands(node)) {
            // Counted per demand, just as the rows are filled below: a resource demanded twice by
            // one operation contributes its periods twice.
            rowSizes[node] += static_cast<unsigned>(resources[demand.m_resourceIndex].m_unavailabilityPeriods.size());
        }
    }
    m_unavailabilityPeriodsByBegin.assign(rowSizes, base::Interval());
    m_unavailabilityPeriodsByEndDescending.assign(rowSizes, base::Interval());
    for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
        auto byBegin = m_unavailabilityPeriodsByBegin[node];
        auto byEnd = m_unavailabilityPeriodsByEndDescending[node];
        unsigned k = 0;
        for (ResourceDemand const& demand : getResourceDemands(node)) {
            for (UnavailabilityPeriod const& period : resources[demand.m_resourceIndex].m_unavailabilityPeriods) {
                byBegin[k] = period.m_interval;
                byEnd[k] = period.m_interval;
                ++k;
            }
        }
        // Periods with equal begin may come out in any order, as std::sort is not stable; the same
        // holds for equal ends below.
        std::sort(byBegin.begin(), byBegin.end(), [](base::Interval const& a_lhs, base::Interval const& a_rhs) {
            return a_lhs.getBegin() < a_rhs.getBegin();
        });
        std::sort(byEnd.begin(), byEnd.end(), [](base::Interval const& a_lhs, base::Interval const& a_rhs) {
            return a_lhs.getEnd() > a_rhs.getEnd();
        });
    }
}

// Marks the nodes at which a route can be cut. The first pass takes those where routes start, end,
// fork or join. The second walks the unbranched stretches between them and adds the nodes at which
// no resource is held or acquired.
void Preprocessor::precomputeSeparatorNodes() {
    unsigned const nmbNodes = getNmbNodes();
    for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
        if (getInDegree(node) != 1 || getOutDegree(node) != 1) {
            m_nodeData[node].m_isSeparator = true;
        }
    }
    // Nodes marked during this pass are visited as starting points too if they come later. That
    // does no harm: the walk reached them with nothing open, and it begins again with zero.
    for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
        if (!m_nodeData[node].m_isSeparator || getOutDegree(node) != 1) {
            continue;
        }
        unsigned nmbOpenAcquisitions = 0;
        unsigned b = m_routes.getOutgoingEdges(node).front().m_oppositeNode;
        while (!m_nodeData[b].m_isSeparator) {
            // Acquisitions are added before the test and releases taken off after it, so a node
            // that only releases still counts as holding. If b acquires, c releases and d does
            // neither, the count at the test is 1, 1 and 0, and only d becomes a separator.
            nmbOpenAcquisitions += m_releasesOfAcquisitions[b].size();
            if (nmbOpenAcquisitions == 0) {
                m_nodeData[b].m_isSeparator = true;
            }
            BASE_ASSERT(nmbOpenAcquisitions >= m_acquisitionsOfReleases[b].size());
            // The count is unsigned; taking off no more than it holds keeps it from wrapping
            // around.
            nmbOpenAcquisitions -= std::min(nmbOpenAcquisitions, m_acquisitionsOfReleases[b].size());
            if (getOutDegree(b) != 1) {
                break;
            }
            b = m_routes.getOutgoingEdges(b).front().m_oppositeNode;
        }
    }
}

// Needs the final separator marks. The list comes out in ascending node order.
void Preprocessor::precomputeMovableNodes() {
    unsigned const nmbNodes = getNmbNodes();
    for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
        if (isMovable(node)) {
            m_movableNodes.push_back(node);
        }
    }
}

// Stores for each movable node the nodes that move together with it: a separator alone, any other
// node with the chain behind it up to, but not including, the next separator. If 5 follows a
// separator and the route goes on 6, 7 and then separator 8, the row of 5 is {5, 6, 7}. Nodes that
// are not movable get an empty row.
void Preprocessor::precomputeMovableComponents() {
    unsigned const nmbNodes = getNmbNodes();
    std::vector<std::vector<unsigned>> components(nmbNodes);
    for (unsigned const node : m_movableNodes) {
        std::vector<unsigned>& component = components[node];
        component.push_back(node);
        if (m_nodeData[node].m_isSeparator) {
            continue;
        }
        while (true) {
            // Nodes in the chain are no separators and so have a single successor; the front edge
            // is the only way on.
            auto const successors = m_routes.getOutgoingEdges(component.back());
            if (successors.empty() || m_nodeData[successors.front().m_oppositeNode].m_isSeparator) {
                break;
            }
            component.push_back(successors.front().m_oppositeNode);
        }
    }
    // The table needs its row sizes up front, so the chains are collected in separate vectors and
    // copied afterwards.
    std::vector<unsigned> rowSizes(nmbNodes);
    for (unsigned node = 0; node < nmbNodes; ++node) {
        rowSizes[node] = static_cast<unsigned>(components[node].size());
    }
    m_movableComponents.assign(rowSizes, INVALID_INDEX);
    for (unsigned node = 0; node < nmbNodes; ++node) {
        std::copy(components[node].begin(), components[node].end(), m_movableComponents[node].begin());
    }
}

void Preprocessor::precomputeMovableNeighbors() {
    // A movable separator is its own only neighbour; the other movable nodes
    // have the route successors of their route predecessor, a row kept once per
    // predecessor, so k alternatives take k entries, not k * k.
    unsigned const nmbNodes = getNmbNodes();
    // Maps a node to its row in m_movableNeighbors; INVALID_INDEX remains for nodes that are not
    // movable.
    m_movableNeighborRows.assign(nmbNodes, INVALID_INDEX);
    std::vector<unsigned> rowOfPredecessor(nmbNodes, INVALID_INDEX);
    std::vector<unsigned> rowSizes;
    std::vector<unsigned> rowSources;  // per row: the separator itself, or the predecessor
    std::vector<unsigned char> rowIsSeparator;
    for (unsigned const node : m_movableNodes) {
        if (m_nodeData[node].m_isSeparator) {
            m_movableNeighborRows[node] = static_cast<unsigned>(rowSizes.size());
            rowSizes.push_back(1);
            rowSources.push_back(node);
            rowIsSeparator.push_back(1);
            continue;
        }
        unsigned const predecessor = m_routes.getIncomingEdges(node).front().m_oppositeNode;
        // The first movable successor creates the row, later ones only point to it. If predecessor
        // 4 leads to 5, 8 and 11, node 5 opens a row of size 3, and 8 and 11 share it. Each of
        // these nodes thus finds itself among its neighbours.
        if (rowOfPredecessor[predecessor] == INVALID_INDEX) {
            rowOfPredecessor[predecessor] = static_cast<unsigned>(rowSizes.size());
            rowSizes.push_back(static_cast<unsigned>(m_routes.getOutgoingEdges(predecessor).size()));
            rowSources.push_back(predecessor);
            rowIsSeparator.push_back(0);
        }
        m_movableNeighborRows[node] = rowOfPredecessor[predecessor];
    }
    m_movableNeighbors.assign(rowSizes, INVALID_INDEX);
    for (unsigned row = 0; row < rowSizes.size(); ++row) {
        auto const entries = m_movableNeighbors[row];
        if (rowIsSeparator[row]) {
            entries[0] = rowSources[row];
            continue;
        }
        unsigned k = 0;
        // Takes over all route successors of the predecessor, separators among them included,
        // whether or not they are movable themselves.
        for (auto const& edge : m_routes.getOutgoingEdges(rowSources[row])) {
            entries[k++] = edge.m_oppositeNode;
        }
    }
}

// Fills a square matrix, stored flat, with the preceding family as row and the succeeding one as
// column. Pairs without a constraint keep a duration of zero.
void Preprocessor::precomputeSequenceDependentSetupDurations() {
    std::vector<SetupFamily> const& families = getScenario().m_setupFamilies;
    m_nmbSetupFamilies = static_cast<unsigned>(families.size());
    // Widened before multiplying, so that the number of entries is not cut to the range of
    // unsigned.
    m_setupDurations.assign(static_cast<std::size_t>(m_nmbSetupFamilies) * m_nmbSetupFamilies, base::Duration());
    for (unsigned succeeding = 0; succeeding < families.size(); ++succeeding) {
        for (SetupConstraint const& constraint : families[succeeding].m_setupConstraints) {
            // With 3 families, the change from family 2 to family 1 is stored at 2 * 3 + 1 = 7. If
            // a pair is listed more than once, the last entry wins.
            m_setupDurations[constraint.m_precedingFamilyIndex * m_nmbSetupFamilies + succeeding] =
                constraint.m_setupDuration;
        }
    }
    // Holds only if getFamilies() is empty and no setup takes time. Without setup families the
    // matrix is empty, and the second condition is met.
    m_hasLocalSpans = getFamilies().empty() &&
                      std::all_of(m_setupDurations.begin(), m_setupDurations.end(),
                                  [](base::Duration const& a_duration) { return a_duration == base::Duration(); });
}

// Converts the lags of all jobs to node pairs and indexes them by node, so that the lags touching
// a node can be found without a search.
void Preprocessor::precomputeMaxTimeLags() {
    std::vector<Job> const& jobs = getScenario().m_jobs;
    for (unsigned jobIndex = 0; jobIndex < jobs.size(); ++jobIndex) {
        for (MaximumTimeLag const& timeLag : jobs[jobIndex].m_maximumTimeLags) {
            PrecomputedMaxTimeLag lag;
            lag.m_endNodeIndex = m_mapper.getNodeIndex(OperationHandle(jobIndex, timeLag.m_endOperationIndex));
            if (timeLag.m_startOperationIndex) {
                lag.m_startNodeIndex = m_mapper.getNodeIndex(OperationHandle(jobIndex, *timeLag.m_startOperationIndex));
                lag.m_maximumDuration = timeLag.m_maximumDuration;
                lag.m_ultimateDuration = timeLag.m_ultimateDuration;
            } else {
                BASE_ASSERT(timeLag.m_startDate);
                base::PointInTime const startDate = timeLag.m_startDate.value_or(base::PointInTime(0));
                // A lag from a fixed date becomes one from node 0 at time 0, so the date is added
                // to both limits: start date 100 with a maximum of 50 gives a maximum of 150.
                // Infinite limits stay infinite, and a sum below zero raises an exception in
                // durationSinceEpoch().
                lag.m_startNodeIndex = 0;
                lag.m_maximumDuration = durationSinceEpoch(startDate + timeLag.m_maximumDuration);
                lag.m_ultimateDuration = durationSinceEpoch(startDate + timeLag.m_ultimateDuration);
            }
            lag.m_violationCost = timeLag.m_violationCost;
            m_maxTimeLags.push_back(lag);
        }
    }
    // Has to happen before the index below is built, because that index stores positions in this
    // vector.
    std::sort(m_maxTimeLags.begin(), m_maxTimeLags.end(),
              [](PrecomputedMaxTimeLag const& a_lhs, PrecomputedMaxTimeLag const& a_rhs) {
                  return a_lhs.m_endNodeIndex < a_rhs.m_endNodeIndex;
              });
    std::vector<unsigned> rowSizes(getNmbNodes(), 0);
    for (PrecomputedMaxTimeLag const& lag : m_maxTimeLags) {
        // Each lag is listed at both of its nodes, and lags from fixed dates therefore all appear
        // in the row of node 0.
        ++rowSizes[lag.m_startNodeIndex];
        ++rowSizes[lag.m_endNodeIndex];
    }
    m_maxTimeLagsAtNodes.assign(rowSizes, 0);
    // From here on the array holds the next free position of each row instead of its size.
    std::fill(rowSizes.begin(), rowSizes.end(), 0);
    for (unsigned index = 0; index < m_maxTimeLags.size(); ++index) {
        for (unsigned const node : {m_maxTimeLags[index].m_startNodeIndex, m_maxTimeLags[index].m_endNodeIndex}) {
            m_maxTimeLagsAtNodes[node][rowSizes[node]++] = index;
        }
    }
}

// Collects separators that take no time and are not movable, meaning they demand no resource, if
// they end a route or their only successor is of the same kind. One with several successors is
// left out.
void Preprocessor::precomputeTrailingSeparatorNodes() {
    unsigned const nmbNodes = getNmbNodes();
    auto isEmptySeparator = [&](unsigned a_node) {
        return m_nodeData[a_node].m_isSeparator && m_nodeData[a_node].m_processingDuration == base::Duration() &&
               !isMovable(a_node);
    };
    for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
        if (!isEmptySeparator(node)) {
            continue;
        }
        unsigned const outDegree = getOutDegree(node);
        if (outDegree == 0 ||
            (outDegree == 1 && isEmptySeparator(m_routes.getOutgoingEdges(node).front().m_oppositeNode))) {
            m_trailingSeparatorNodes.push_back(node);
        }
    }
}

// The flag tells whether scores matter at all; the search ends at the first operation that has
// one.
void Preprocessor::precomputeHasScores() {
    m_hasScores = false;
    for (Job const& job : getScenario().m_jobs) {
        for (Operation const& operation : job.m_operations) {
            // Negative scores count too. The bound lies at the very bottom of the double range, so
            // it serves as a test for nonzero without comparing for equality.
            if (std::fabs(operation.m_score) >= 1e-323) {
                m_hasScores = true;
                return;
            }
        }
    }
}

// One operation with a target contribution is enough. The result also decides the utopia value for
// target satisfaction.
void Preprocessor::precomputeHasTargets() {
    m_hasTargets = false;
    for (Job const& job : getScenario().m_jobs) {
        for (Operation const& operation : job.m_operations) {
            if (!operation.m_targetContributions.empty()) {
                m_hasTargets = true;
                return;
            }
        }
    }
}

// Computes the bound from one list schedule on a temporary graph. That graph reads this object
// while it is still under construction, so whatever it uses must be filled in by now.
void Preprocessor::precomputeUtopiaIndicators(Callbacks const* a_callbacks) {
    // A complete schedule rated under route-only start dates: resource
    // sequences, setups, batches and unavailabilities do not delay anything.
    ConjunctiveGraph cg(*this);
    // A stopped run is no error: the incomplete schedule is still rated, and construction goes on.
    if (!ListScheduler::run(getScenario(), cg, a_callbacks)) {
        BASE_LOG(getLogger(), info) << "Stopped during the utopia list schedule; the lower bound counts the jobs "
                                       "it did not reach at their release dates.";
    }
    m_utopiaIndicators = cg.computeEarliestStartDateRelatedUtopiaIndicators();
    // The schedule's score depends on the routes it happened to choose, so it is replaced by the
    // sum of the jobs' maximum scores.
    double totalScore = 0.0;
    for (Job const& job : getScenario().m_jobs) {
        totalScore += job.getMaximumTotalScore();
    }
    m_utopiaIndicators.m_totalScore = totalScore;
    // Full satisfaction is the best value if there are targets; without them it is set to 0.
    m_utopiaIndicators.m_overallTargetSatisfaction = m_hasTargets ? 1.0 : 0.0;
    BASE_LOG(getLogger(), info) << "Precomputed the following utopia indicators (lower bound): "
                                << m_utopiaIndicators;
}

}  // namespace scheduler
