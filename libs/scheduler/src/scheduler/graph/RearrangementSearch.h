#pragma once

#include <utility>
#include <vector>

#include <boost/optional.hpp>

#include "base/time/PointInTime.h"
#include "scheduler/graph/EdgeHandle.h"
#include "scheduler/graph/TopologicalQueue.h"
#include "scheduler/model/indices.h"

namespace scheduler {

class ConjunctiveGraph;

// The search of the rearranging forward pass for an operation that can join
// a batch predecessor's batch: by resequencing (from further down the
// predecessor's chain) or by reassignment (an alternative in place of a
// scheduled operation).
//
// It keeps an index during the pass: a node can be moved behind a batch
// predecessor only while it waits and its route predecessor is settled (the
// frontier). A bucket stands for a batch family on a resource (or on none).
// For resequencing, a frontier node with a batch family stands in the buckets
// of its family on each of its resources; for reassignment, in the buckets of
// the family and first resource of each neighbour that could replace it. A
// search reads only the buckets of its batch predecessor's family on the
// predecessor's resources. Buckets are pruned when read; a node goes back in
// whenever its route predecessor is settled. Which buckets a node stands in is
// built once per request and reused from pass to pass.
class RearrangementSearch {
public:
    using Queue = TopologicalQueue<ConjunctiveGraph>;
    using Dates = std::vector<base::PointInTime>;

    // The scheduled operation to take out and the operation to put behind the
    // batch predecessor (the same node when resequencing).
    class Candidate {
    public:
        unsigned m_nodeToBeDeleted = INVALID_INDEX;
        unsigned m_nodeToBeInserted = INVALID_INDEX;
        bool isValid() const { return m_nodeToBeDeleted != INVALID_INDEX; }
        bool operator==(Candidate const& a_other) const {
            return m_nodeToBeDeleted == a_other.m_nodeToBeDeleted && m_nodeToBeInserted == a_other.m_nodeToBeInserted;
        }
    };

    // A rearranging pass starts: the index is kept for the searches asked for.
    void start(ConjunctiveGraph const& a_cg, bool a_resequencing, bool a_reassigning);
    // The pass ended.
    void stop();
    bool isIndexing() const { return m_indexResequencing || m_indexReassignments; }
    // The pass took a_node from its queue.
    void noteSettled(ConjunctiveGraph const& a_cg, unsigned a_node);
    // a_node's route predecessor is settled.
    void noteFrontier(ConjunctiveGraph const& a_cg, unsigned a_node);

    // The searches, with the pass's earliest start dates so far and the slot
    // of the batch predecessor. They give the candidate that the scans, walks
    // along the chains, find (with assertions on, every search checks it),
    // and add the nodes they look at to a_work.
    Candidate findResequencingCandidate(ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates,
                                        Queue const& a_queue, EdgeHandle const& a_batchPredecessor, unsigned& a_work);
    Candidate findReassignmentCandidate(ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates,
                                        Queue const& a_queue, EdgeHandle const& a_batchPredecessor, unsigned& a_work);

private:
    static Candidate scanResequencingCandidate(ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates,
                                               Queue const& a_queue, EdgeHandle const& a_batchPredecessor);
    static Candidate scanReassignmentCandidate(ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates,
                                               Queue const& a_queue, EdgeHandle const& a_batchPredecessor);
    // a_node can join a_batchPredecessor's batch now: its route predecessor is
    // settled and ready by a_batchPredecessor's start, and it fits.
    static bool isReadyAndFits(ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates, unsigned a_node,
                               unsigned a_batchPredecessor, Queue const& a_queue);
    // Every resource of a_node is one of a_batchPredecessor's.
    static bool sharesResources(ConjunctiveGraph const& a_cg, unsigned a_node, unsigned a_batchPredecessor);
    static bool isResequencingCandidate(ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates,
                                        unsigned a_node, unsigned a_batchPredecessor,
                                        boost::optional<unsigned> const& a_family, Queue const& a_queue);
    // The first movable neighbour of a_node that can take its place behind
    // a_batchPredecessor, or INVALID_INDEX.
    static unsigned findReplacingNeighbor(ConjunctiveGraph const& a_cg, unsigned a_node, unsigned a_batchPredecessor);
    static bool isInFrontier(ConjunctiveGraph const& a_cg, unsigned a_node, Queue const& a_queue);
    // Calls a_visit with each node of the bucket that is in the frontier and
    // drops the others.
    template <class Visit>
    static void visitFrontier(ConjunctiveGraph const& a_cg, std::vector<unsigned>& a_bucket, Queue const& a_queue,
                              unsigned& a_work, Visit a_visit);
    // The first node of the chain of a_resource that is not settled yet.
    unsigned getChainHead(ConjunctiveGraph const& a_cg, unsigned a_resource) const;
    unsigned nextSearchStamp();

    std::vector<unsigned> m_slotBucketBegin;       // per node and one more: its range of m_slotBuckets
    std::vector<unsigned> m_slotBuckets;           // bucket of a node's family on the resource of each slot
    std::vector<unsigned> m_noResourceBuckets;     // per family: its bucket without resource, if any
    std::vector<unsigned> m_reassignmentKeyBegin;  // per node and one more: its range of m_reassignmentKeys
    std::vector<unsigned> m_reassignmentKeys;      // the buckets of the neighbours that could replace it
    std::vector<std::vector<unsigned>> m_resequencingBuckets;
    std::vector<std::vector<unsigned>> m_reassignmentBuckets;
    std::vector<EdgeHandle> m_lastSettledSlots;    // per resource: outgoing slot of its last settled node
    std::vector<unsigned> m_searchStamps;
    unsigned m_searchStamp = 0;
    std::vector<std::pair<unsigned, unsigned>> m_reassignmentHits;
    bool m_indexResequencing = false;  // the running pass keeps the index of each search
    bool m_indexReassignments = false;
};

}  // namespace scheduler
