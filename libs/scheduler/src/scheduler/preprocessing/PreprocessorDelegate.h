/*
 * Forwards queries from graph code to one Preprocessor and computes almost nothing itself. Most
 * calls end in tables that the Preprocessor built in its constructor; horizon, resources, batch
 * families, targets and parameters are read from the request it refers to, so that request must
 * stay alive and unchanged as well. Where setup families, setup durations and resource slots meet,
 * the accessors work together: a slot leads to a demand's family, and two families lead to a
 * duration. Indices go through unchecked here except where an assertion stands.
 */
#pragma once

#include <vector>

#include "base/core/AssertionChecker.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {

// Read-only access to the shared Preprocessor, the base of the schedule-graph
// classes. Copying a delegate copies the reference, so every copy of a graph
// reads the same Preprocessor. Held as a pointer so that graphs stay assignable.
class PreprocessorDelegate {
public:
    // Stores only the address, so the Preprocessor must outlive this object and all its copies; a
    // temporary passed here would leave the pointer dangling.
    explicit PreprocessorDelegate(Preprocessor const& a_preprocessor) : m_preprocessor(&a_preprocessor) {}

    Preprocessor const& getPreprocessor() const { return *m_preprocessor; }

    base::Interval const& getSchedulingHorizon() const { return m_preprocessor->getScenario().m_schedulingHorizon; }
    unsigned getNmbNodes() const { return m_preprocessor->getNmbNodes(); }
    bool isMovable(unsigned a_nodeIndex) const { return m_preprocessor->isMovable(a_nodeIndex); }
    // Reads the node's operation, so the node must be an operation node. For a node that may be
    // artificial, getSetupFamilies gives an empty row instead.
    std::vector<ResourceDemand> const& getResourceDemands(unsigned a_nodeIndex) const {
        return m_preprocessor->getResourceDemands(a_nodeIndex);
    }
    RowRange<unsigned const> getMovableComponent(unsigned a_nodeIndex) const {
        return m_preprocessor->getMovableComponent(a_nodeIndex);
    }
    // A node without a row of neighbours yields an empty range, so callers can loop without a
    // check.
    RowRange<unsigned const> getMovableNeighbors(unsigned a_nodeIndex) const {
        return m_preprocessor->getMovableNeighbors(a_nodeIndex);
    }
    RowRange<EdgeHandle const> getReleasesOfAcquisitionsAt(unsigned a_nodeIndex) const {
        return m_preprocessor->getReleasesOfAcquisitionsAt(a_nodeIndex);
    }
    RowRange<EdgeHandle const> getAcquisitionsOfReleasesAt(unsigned a_nodeIndex) const {
        return m_preprocessor->getAcquisitionsOfReleasesAt(a_nodeIndex);
    }
    Preprocessor::RouteGraph const& getRoutes() const { return m_preprocessor->getRoutes(); }
    std::vector<unsigned> const& getMovableNodes() const { return m_preprocessor->getMovableNodes(); }
    IndicatorComparator const& getIndicatorComparator() const { return m_preprocessor->getIndicatorComparator(); }
    unsigned getNmbJobs() const { return m_preprocessor->getNmbJobs(); }
    PrecomputedJobData const& getJobData(unsigned a_jobIndex) const {
        // Asserted here because the Preprocessor indexes its job table without a check.
        BASE_ASSERT(a_jobIndex < getNmbJobs());
        return m_preprocessor->getJobData(a_jobIndex);
    }
    bool hasDueDates() const { return m_preprocessor->hasDueDates(); }
    unsigned getOperationIndex(unsigned a_nodeIndex) const { return m_preprocessor->getOperationIndex(a_nodeIndex); }
    unsigned getNodeIndex(OperationHandle const& a_handle) const { return m_preprocessor->getNodeIndex(a_handle); }
    std::vector<BatchFamily> const& getFamilies() const { return m_preprocessor->getFamilies(); }
    unsigned getNmbResources() const { return m_preprocessor->getNmbResources(); }
    // The order of the arguments matters: the table is read at preceding * number of families +
    // succeeding. With 3 families, (1, 2) reads entry 5 and (2, 1) reads entry 7. Both must be
    // below the number of setup families, or a wrong entry is read.
    base::Duration getSetupDuration(unsigned a_precedingFamily, unsigned a_succeedingFamily) const {
        return m_preprocessor->getSetupDuration(a_precedingFamily, a_succeedingFamily);
    }
    Resource const& getResource(unsigned a_resourceIndex) const {
        return m_preprocessor->getScenario().m_resources[a_resourceIndex];
    }
    RowRange<boost::optional<unsigned> const> getSetupFamilies(unsigned a_nodeIndex) const {
        return m_preprocessor->getSetupFamilies(a_nodeIndex);
    }
    // The setup family of the demand behind a resource slot (slots from 1).
    boost::optional<unsigned> const& getSetupFamily(EdgeHandle const& a_edgeHandle) const {
        // Index 0 has no demand behind it, and subtracting 1 from it would leave the row.
        BASE_ASSERT(a_edgeHandle.m_edgeIndex >= 1);
        // Slots count from 1 and the row from 0, so slot 2 reads entry 1, the second demand.
        return getSetupFamilies(a_edgeHandle.m_nodeIndex)[a_edgeHandle.m_edgeIndex - 1];
    }
    // The row has one entry per demand, set or not, so three demands count as 3 even if one has no
    // family; artificial nodes give 0.
    unsigned getNmbRequiredResources(unsigned a_nodeIndex) const { return getSetupFamilies(a_nodeIndex).size(); }
    std::vector<PrecomputedMaxTimeLag> const& getMaxTimeLags() const { return m_preprocessor->getMaxTimeLags(); }
    bool hasLocalSpans() const { return m_preprocessor->hasLocalSpans(); }
    Indicators const& getUtopiaIndicators() const { return m_preprocessor->getUtopiaIndicators(); }
    std::vector<unsigned> const& getTrailingSeparatorNodes() const { return m_preprocessor->getTrailingSeparatorNodes(); }
    Parameters const& getParameters() const { return m_preprocessor->getRequest().m_parameters; }
    // Like getResourceDemands, defined for operation nodes only.
    std::vector<TargetContribution> const& getTargetContributions(unsigned a_nodeIndex) const {
        return m_preprocessor->getOperation(a_nodeIndex).m_targetContributions;
    }
    std::vector<Target> const& getTargets() const { return m_preprocessor->getScenario().m_targetDemand.m_targets; }
    double getAlpha() const { return m_preprocessor->getScenario().m_targetDemand.m_alpha; }
    bool hasScores() const { return m_preprocessor->hasScores(); }
    bool hasTargets() const { return m_preprocessor->hasTargets(); }

    // Per-node data without an accessor of its own in the delegate's list.
    PrecomputedNodeData const& getNodeData(unsigned a_nodeIndex) const { return m_preprocessor->getNodeData(a_nodeIndex); }

private:
    // Never null, since the constructor takes a reference and assignment copies from another
    // delegate; the accessors dereference it unchecked.
    Preprocessor const* m_preprocessor;
};

}  // namespace scheduler
