#pragma once

#include <cstdint>
#include <vector>

#include "base/time/PointInTime.h"
#include "scheduler/graph/IndexSet.h"

namespace scheduler {

class ConjunctiveGraph;

// The latest start dates of a schedule graph (the backward pass), kept up to
// date after edits: only the nodes in front of an edited edge or of a changed
// earliest start date are recomputed, latest earliest start date first, and
// the recomputation stops where a date does not change.
//
// The backward pass settles the nodes by earliest start date from the latest,
// and a batch at its last member not yet settled: that member takes the
// minimum over its own outgoing edges and over the route edges of its batch
// predecessors, and passes it on to them. Where a batch predecessor has two
// batch successors, or one of its route successors starts together with the
// batch, the result depends on the order among nodes of equal earliest start
// date; such graphs get the full pass on every query.
class LatestStartDates {
public:
    void resize(ConjunctiveGraph const& a_cg);

    // The dates as last computed, one per node; infinite for unscheduled nodes.
    std::vector<base::PointInTime> const& get() const { return m_reported; }

    // Whether noteChange keeps the nodes: the dates are updated incrementally.
    bool tracksChanges() const { return m_incremental; }
    // An edge at a_node was edited, or its earliest start date changed.
    void noteChange(unsigned a_node) {
        if (m_incremental) {
            m_dirty.insert(a_node);
        }
    }
    // The next update makes a full pass.
    void invalidate() {
        m_incremental = false;
        m_dirty.clear();
    }

    // Brings the dates up to date with the graph and its (current) earliest
    // start dates and inserts every node whose date changed into a_changes.
    // When an exception leaves, the dates are no base for a_changes any more:
    // the caller must drop what it derived from them.
    void update(ConjunctiveGraph const& a_cg, IndexSet& a_changes);

private:
    void runFullPass(ConjunctiveGraph const& a_cg, IndexSet& a_changes);
    // False when an order-dependent batch was met; the dates are then partly
    // updated, every change inserted into a_changes.
    bool updateIncrementally(ConjunctiveGraph const& a_cg, IndexSet& a_changes);
    // The date of the batch whose last not-yet-settled member is a_node, from
    // the dates of the nodes behind it (a_inPass: as the full pass has
    // settled them so far); false where it depends on the order among nodes
    // of equal earliest start date.
    bool computeBatchDate(ConjunctiveGraph const& a_cg, unsigned a_node, bool a_inPass, base::PointInTime& a_date) const;
    // The node that a_node starts a batch with: the source of its first
    // resource slot when both start together although that edge is not 0.
    unsigned getBatchPredecessor(ConjunctiveGraph const& a_cg, unsigned a_node) const;
    // The node whose batch predecessor a_node is; INVALID_INDEX for none, and
    // a_several set when there is more than one.
    unsigned getBatchSuccessor(ConjunctiveGraph const& a_cg, unsigned a_node, bool& a_several) const;
    // The last operation of its job (or the start node): keeps its earliest start date.
    bool isPinned(ConjunctiveGraph const& a_cg, unsigned a_node) const;

    // Incremental update steps; false where an order-dependent batch was met.
    bool enqueue(ConjunctiveGraph const& a_cg, unsigned a_node, IndexSet& a_changes);
    bool setDate(ConjunctiveGraph const& a_cg, unsigned a_node, base::PointInTime a_date, IndexSet& a_changes);
    void push(ConjunctiveGraph const& a_cg, unsigned a_node);
    // Trailing separator nodes report their route predecessor's date plus
    // their route edge, not the date the pass settled them at.
    void report(ConjunctiveGraph const& a_cg, unsigned a_node, IndexSet& a_changes);
    base::PointInTime computeReportedDate(ConjunctiveGraph const& a_cg, unsigned a_node) const;

    // The dates the pass settles the nodes at, and the dates it reports.
    std::vector<base::PointInTime> m_settled;
    std::vector<base::PointInTime> m_reported;
    std::vector<base::PointInTime> m_previous;
    std::vector<unsigned char> m_isTrailingSeparator;
    // m_settled and m_reported are those of the graph before the edits and
    // earliest date changes noted in m_dirty.
    bool m_incremental = false;
    IndexSet m_dirty;
    bool m_hasBatchFamilies = false;
    // Batches to settle, keyed by earliest start date and place in the
    // graph's order, latest first; each settled once per update. A node is
    // visited (and its batch queued) once per update, stamped with m_stamp.
    std::vector<std::uint64_t> m_heap;
    std::vector<unsigned> m_visited;
    std::vector<unsigned> m_queued;
    unsigned m_stamp = 0;
    IndexSet m_toReport;
    std::vector<std::uint64_t> m_processingOrder;
};

}  // namespace scheduler
