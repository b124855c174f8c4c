#pragma once

#include <vector>

#include <boost/optional/optional.hpp>

#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "scheduler/graph/DirectedGraph.h"
#include "scheduler/graph/EdgeHandle.h"
#include "scheduler/graph/EmptyEdge.h"
#include "scheduler/graph/StaticArrayVector.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/model/Request.h"
#include "scheduler/preprocessing/NodeIndexMapper.h"
#include "scheduler/preprocessing/PrecomputedJobData.h"
#include "scheduler/preprocessing/PrecomputedMaxTimeLag.h"
#include "scheduler/preprocessing/PrecomputedNodeData.h"

namespace scheduler {

class Callbacks;

// The read-only data every run of one scheduling call works from: node
// numbering, route graph, per-node and per-job tables, resource acquisitions
// and releases, setup families and durations, the indicator comparator, the
// route terms of the search (separators, movable nodes, components,
// neighbours, trailing separators) and the maximum time lags. Built once,
// then shared by all runs without locking. The request must outlive it.
class Preprocessor {
public:
    using RouteGraph = DirectedGraph<EmptyEdge>;

    // Raises InvalidRequestException for an infinite release or availability
    // date (the schedule graph could not tell it from a disabled edge), and the
    // time types' overflow exceptions for lags and route durations out of range.
    // The utopia list schedule polls a_callbacks (if given) and stops when
    // asked to; the lower bound then counts the jobs it did not reach at their
    // release dates.
    explicit Preprocessor(Request const& a_request, Callbacks const* a_callbacks = nullptr);
    Preprocessor(Preprocessor const&) = delete;
    Preprocessor& operator=(Preprocessor const&) = delete;

    Request const& getRequest() const { return m_request; }
    Scenario const& getScenario() const { return m_request.m_scenario; }

    // Defined for operation nodes only.
    Operation const& getOperation(unsigned a_nodeIndex) const;
    unsigned getOperationIndex(unsigned a_nodeIndex) const {
        return m_mapper.getOperationHandle(a_nodeIndex).m_operationIndex;
    }
    std::vector<ResourceDemand> const& getResourceDemands(unsigned a_nodeIndex) const {
        return getOperation(a_nodeIndex).m_resources;
    }
    unsigned getNodeIndex(OperationHandle const& a_handle) const { return m_mapper.getNodeIndex(a_handle); }

    RouteGraph const& getRoutes() const { return m_routes; }
    NodeIndexMapper const& getMapper() const { return m_mapper; }
    unsigned getNmbNodes() const { return static_cast<unsigned>(m_nodeData.size()); }
    unsigned getNmbJobs() const { return static_cast<unsigned>(m_jobData.size()); }
    unsigned getNmbResources() const { return static_cast<unsigned>(getScenario().m_resources.size()); }
    std::vector<BatchFamily> const& getFamilies() const { return getScenario().m_batchFamilies; }
    IndicatorComparator const& getIndicatorComparator() const { return m_indicatorComparator; }

    PrecomputedNodeData const& getNodeData(unsigned a_nodeIndex) const { return m_nodeData[a_nodeIndex]; }
    PrecomputedJobData const& getJobData(unsigned a_jobIndex) const { return m_jobData[a_jobIndex]; }
    bool hasDueDates() const { return m_hasDueDates; }
    bool hasScores() const { return m_hasScores; }
    bool hasTargets() const { return m_hasTargets; }

    // Search data: separators, movability, components, neighbours, trailing separators, lags.
    bool isSeparator(unsigned a_nodeIndex) const { return m_nodeData[a_nodeIndex].m_isSeparator; }
    bool isMovable(unsigned a_nodeIndex) const;
    std::vector<unsigned> const& getMovableNodes() const { return m_movableNodes; }
    RowRange<unsigned const> getMovableComponent(unsigned a_nodeIndex) const { return m_movableComponents[a_nodeIndex]; }
    // Alternatives sharing one route predecessor share one row.
    RowRange<unsigned const> getMovableNeighbors(unsigned a_nodeIndex) const {
        unsigned const row = m_movableNeighborRows[a_nodeIndex];
        return row == INVALID_INDEX ? RowRange<unsigned const>() : m_movableNeighbors[row];
    }
    std::vector<unsigned> const& getTrailingSeparatorNodes() const { return m_trailingSeparatorNodes; }
    std::vector<PrecomputedMaxTimeLag> const& getMaxTimeLags() const { return m_maxTimeLags; }
    // Indices into getMaxTimeLags of the lags that start or end at the node.
    RowRange<unsigned const> getMaxTimeLagsAt(unsigned a_nodeIndex) const { return m_maxTimeLagsAtNodes[a_nodeIndex]; }

    // Per acquiring demand of the node, the slot that releases it; per release
    // at the node, the slot that acquired it.
    RowRange<EdgeHandle const> getReleasesOfAcquisitionsAt(unsigned a_nodeIndex) const {
        return m_releasesOfAcquisitions[a_nodeIndex];
    }
    RowRange<EdgeHandle const> getAcquisitionsOfReleasesAt(unsigned a_nodeIndex) const {
        return m_acquisitionsOfReleases[a_nodeIndex];
    }

    // Setup family per demand of the node, in demand order (empty rows for the artificial nodes).
    RowRange<boost::optional<unsigned> const> getSetupFamilies(unsigned a_nodeIndex) const {
        return m_nodeSetupFamilies[a_nodeIndex];
    }
    unsigned getNmbSetupFamilies() const { return m_nmbSetupFamilies; }
    base::Duration getSetupDuration(unsigned a_precedingFamily, unsigned a_succeedingFamily) const {
        return m_setupDurations[a_precedingFamily * m_nmbSetupFamilies + a_succeedingFamily];
    }
    // No batch family and no setup duration: every edge out of an operation is
    // as long as its processing, and no operation starts before a predecessor
    // ends, so no predecessor of a node ends after the node's own end.
    bool hasLocalSpans() const { return m_hasLocalSpans; }

    // The unavailability periods of every resource the node demands, merged
    // into one list: sorted by begin, and sorted by end from the latest.
    RowRange<base::Interval const> getUnavailabilityPeriodsByBegin(unsigned a_nodeIndex) const {
        return m_unavailabilityPeriodsByBegin[a_nodeIndex];
    }
    RowRange<base::Interval const> getUnavailabilityPeriodsByEndDescending(unsigned a_nodeIndex) const {
        return m_unavailabilityPeriodsByEndDescending[a_nodeIndex];
    }

    // Lower bound of the indicators of any complete schedule of the request.
    Indicators const& getUtopiaIndicators() const { return m_utopiaIndicators; }

    // The precedence graph of all routes over all nodes.
    RouteGraph computeRouteGraph() const;

private:
    void assertFiniteDates() const;
    void initializeResourceAcquisitions();
    void precomputeNodeAndJobData();
    void precomputeNodeSetupFamilies();
    void precomputeUnavailabilityPeriods();
    void precomputeSeparatorNodes();
    void precomputeMovableNodes();
    void precomputeMovableComponents();
    void precomputeMovableNeighbors();
    void precomputeSequenceDependentSetupDurations();
    void precomputeMaxTimeLags();
    void precomputeTrailingSeparatorNodes();
    void precomputeHasScores();
    void precomputeHasTargets();
    void precomputeUtopiaIndicators(Callbacks const* a_callbacks);

    unsigned getInDegree(unsigned a_nodeIndex) const { return m_routes.getIncomingEdges(a_nodeIndex).size(); }
    unsigned getOutDegree(unsigned a_nodeIndex) const { return m_routes.getOutgoingEdges(a_nodeIndex).size(); }

    Request const& m_request;
    IndicatorComparator m_indicatorComparator;
    RouteGraph m_routes;
    NodeIndexMapper m_mapper;
    std::vector<PrecomputedNodeData> m_nodeData;
    std::vector<PrecomputedJobData> m_jobData;
    bool m_hasDueDates = false;
    std::vector<unsigned> m_movableNodes;
    StaticArrayVector<EdgeHandle> m_releasesOfAcquisitions;
    StaticArrayVector<EdgeHandle> m_acquisitionsOfReleases;
    StaticArrayVector<unsigned> m_movableComponents;
    StaticArrayVector<unsigned> m_movableNeighbors;
    // Per node, its row of m_movableNeighbors; INVALID_INDEX for an empty row.
    std::vector<unsigned> m_movableNeighborRows;
    StaticArrayVector<boost::optional<unsigned>> m_nodeSetupFamilies;
    unsigned m_nmbSetupFamilies = 0;
    std::vector<base::Duration> m_setupDurations;
    bool m_hasLocalSpans = false;
    std::vector<PrecomputedMaxTimeLag> m_maxTimeLags;
    StaticArrayVector<unsigned> m_maxTimeLagsAtNodes;
    Indicators m_utopiaIndicators;
    std::vector<unsigned> m_trailingSeparatorNodes;
    bool m_hasScores = false;
    bool m_hasTargets = false;
    StaticArrayVector<base::Interval> m_unavailabilityPeriodsByBegin;
    StaticArrayVector<base::Interval> m_unavailabilityPeriodsByEndDescending;
};

}  // namespace scheduler
