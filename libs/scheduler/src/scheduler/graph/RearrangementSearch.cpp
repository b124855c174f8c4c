/*
 * Finds a node that can join a batch by looking through buckets of waiting nodes instead of
 * walking whole chains. A pass calls start first, then noteSettled for the nodes it takes from the
 * queue, which fills the buckets and records how far each resource's chain is settled, and stop at
 * the end. The find methods read the buckets of one family, apply the same tests as the scan
 * methods and break ties by the order in which a scan would meet the nodes. The scans run only
 * inside assertions, as the reference answer. Both searches share the stamps that mark visited
 * nodes.
 */
#include "scheduler/graph/RearrangementSearch.h"

#include <algorithm>
#include <limits>
#include <map>

#include "scheduler/graph/ConjunctiveGraph.h"

namespace scheduler {

namespace {

using GraphEdge = BasicConjunctiveGraph::GraphEdge;

}  // namespace

// Only the flags are reset; the buckets keep their old entries and their memory until the next
// start clears them.
void RearrangementSearch::stop() {
    m_indexResequencing = false;
    m_indexReassignments = false;
}

bool RearrangementSearch::isReadyAndFits(ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates,
                                         unsigned a_node, unsigned a_batchPredecessor, Queue const& a_queue) {
    GraphEdge const& routeEdge = a_cg.getIncomingEdges(a_node).front();
    unsigned const routePredecessor = routeEdge.m_oppositeNode;
    // This test comes before the date is read below: while the route predecessor still waits, its
    // earliest start date is not final.
    if (!a_queue.isSettled(routePredecessor)) {
        return false;
    }
    // The node can join only if its route predecessor has finished by the batch's start. For a
    // route predecessor that starts at 10 and lasts 5, a batch start of 15 passes and 14 fails.
    if (a_earliestStartDates[a_batchPredecessor] < a_earliestStartDates[routePredecessor] + routeEdge->getDuration()) {
        return false;
    }
    return a_cg.getJobData(a_cg.getJobIndex(a_node)).m_capacity <= a_cg.getRemainingCapacity(a_batchPredecessor);
}

// Slot 0 of the incoming edges is the route, so both sides drop it and only resources are
// compared. A node without resource edges passes, which is why start keeps a separate bucket for
// neighbours without a resource.
bool RearrangementSearch::sharesResources(ConjunctiveGraph const& a_cg, unsigned a_node, unsigned a_batchPredecessor) {
    auto const predecessorEdges = a_cg.getIncomingEdges(a_batchPredecessor).dropFront(1);
    for (GraphEdge const& edge : a_cg.getIncomingEdges(a_node).dropFront(1)) {
        unsigned const resource = edge->m_resourceIndex;
        if (std::none_of(predecessorEdges.begin(), predecessorEdges.end(),
                         [resource](GraphEdge const& a_edge) { return a_edge->m_resourceIndex == resource; })) {
            return false;
        }
    }
    return true;
}

// A stale entry is overwritten by the last one while i stays put, so the entry moved in is tested
// next. This reorders the bucket, so callers must not rely on its order. A node that stands twice
// in a bucket is visited twice and counted twice in a_work; the callers' stamps filter the
// repeats.
template <class Visit>
void RearrangementSearch::visitFrontier(ConjunctiveGraph const& a_cg, std::vector<unsigned>& a_bucket,
                                        Queue const& a_queue, unsigned& a_work, Visit a_visit) {
    for (std::size_t i = 0; i < a_bucket.size();) {
        unsigned const node = a_bucket[i];
        if (!isInFrontier(a_cg, node, a_queue)) {
            a_bucket[i] = a_bucket.back();
            a_bucket.pop_back();
            continue;
        }
        ++i;
        ++a_work;
        a_visit(node);
    }
}

// Reference for findResequencingCandidate: walks from the node behind the predecessor to the
// artificial end of the chain and takes the first match. An invalid candidate means that none
// matched.
RearrangementSearch::Candidate RearrangementSearch::scanResequencingCandidate(
    ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates, Queue const& a_queue,
    EdgeHandle const& a_batchPredecessor) {
    unsigned const predecessor = a_batchPredecessor.m_nodeIndex;
    boost::optional<unsigned> const& family = a_cg.getNodeData(predecessor).m_batchFamilyIndex;
    for (EdgeHandle h = a_batchPredecessor.getSuccessor(a_cg); !a_cg.isArtificial(h.m_nodeIndex);
         h = h.getSuccessor(a_cg)) {
        unsigned const node = h.m_nodeIndex;
        if (isResequencingCandidate(a_cg, a_earliestStartDates, node, predecessor, family, a_queue)) {
            return Candidate{node, node};
        }
    }
    return Candidate();
}

bool RearrangementSearch::isResequencingCandidate(ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates,
                                                  unsigned a_node, unsigned a_batchPredecessor,
                                                  boost::optional<unsigned> const& a_family, Queue const& a_queue) {
    return isCompatible(a_cg.getNodeData(a_node).m_batchFamilyIndex, a_family) &&
           isReadyAndFits(a_cg, a_earliestStartDates, a_node, a_batchPredecessor, a_queue) &&
           sharesResources(a_cg, a_node, a_batchPredecessor);
}

RearrangementSearch::Candidate RearrangementSearch::findResequencingCandidate(ConjunctiveGraph const& a_cg,
                                                                             Dates const& a_earliestStartDates,
                                                                             Queue const& a_queue,
                                                                             EdgeHandle const& a_batchPredecessor,
                                                                             unsigned& a_work) {
    BASE_ASSERT(m_indexResequencing);
    // The scan walks the chain behind the predecessor, which is that chain's
    // last settled node. A candidate waits with its route predecessor settled,
    // so it stands in the frontier's bucket of the predecessor's family on the
    // chain's resource; among several the first along the chain wins.
    unsigned const predecessor = a_batchPredecessor.m_nodeIndex;
    boost::optional<unsigned> const& family = a_cg.getNodeData(predecessor).m_batchFamilyIndex;
    Candidate result;
    if (family) {
        // Slot 0 is the route and has no bucket, hence the minus 1: if the predecessor's range
        // begins at 7, edge index 2 reads m_slotBuckets[8]. The handle must therefore name a
        // resource slot.
        std::vector<unsigned>& bucket =
            m_resequencingBuckets[m_slotBuckets[m_slotBucketBegin[predecessor] + a_batchPredecessor.m_edgeIndex - 1]];
        // Two stamps separate nodes that were merely looked at from nodes that qualify. A node
        // carrying either is skipped, because noteFrontier may have entered it twice and a hit
        // counted twice would start a needless walk.
        unsigned const seenStamp = nextSearchStamp();
        unsigned const hitStamp = nextSearchStamp();
        unsigned nmbHits = 0;
        visitFrontier(a_cg, bucket, a_queue, a_work, [&](unsigned a_node) {
            if (m_searchStamps[a_node] == seenStamp || m_searchStamps[a_node] == hitStamp) {
                return;
            }
            m_searchStamps[a_node] = seenStamp;
            if (isResequencingCandidate(a_cg, a_earliestStartDates, a_node, predecessor, family, a_queue)) {
                m_searchStamps[a_node] = hitStamp;
                result = Candidate{a_node, a_node};
                ++nmbHits;
            }
        });
        // A single hit needs no walk. With several, the bucket's order says nothing about the
        // chain, so the walk picks the nearest: for hits 3 and 5 and the chain 8, 5, 3 behind the
        // predecessor, it passes 8 and takes 5.
        if (nmbHits > 1) {
            for (EdgeHandle h = a_batchPredecessor.getSuccessor(a_cg); !a_cg.isArtificial(h.m_nodeIndex);
                 h = h.getSuccessor(a_cg)) {
                ++a_work;
                if (m_searchStamps[h.m_nodeIndex] == hitStamp) {
                    result = Candidate{h.m_nodeIndex, h.m_nodeIndex};
                    break;
                }
            }
        }
    }
    BASE_ASSERT(result == scanResequencingCandidate(a_cg, a_earliestStartDates, a_queue, a_batchPredecessor));
    return result;
}

// Readiness and capacity are not tested here; the callers have tested them on a_node before. Among
// several fitting neighbours the order of getMovableNeighbors decides, and as scan and search both
// call this method, they choose the same one.
unsigned RearrangementSearch::findReplacingNeighbor(ConjunctiveGraph const& a_cg, unsigned a_node,
                                                   unsigned a_batchPredecessor) {
    boost::optional<unsigned> const& family = a_cg.getNodeData(a_batchPredecessor).m_batchFamilyIndex;
    for (unsigned const neighbor : a_cg.getMovableNeighbors(a_node)) {
        BASE_ASSERT(!a_cg.isArtificial(neighbor));
        // A neighbour heading a longer chain would leave the rest of its chain unscheduled.
        if (a_cg.getMovableComponent(neighbor).size() == 1 &&
            isCompatible(a_cg.getNodeData(neighbor).m_batchFamilyIndex, family) &&
            sharesResources(a_cg, neighbor, a_batchPredecessor)) {
            return neighbor;
        }
    }
    return INVALID_INDEX;
}

RearrangementSearch::Candidate RearrangementSearch::scanReassignmentCandidate(
    ConjunctiveGraph const& a_cg, Dates const& a_earliestStartDates, Queue const& a_queue,
    EdgeHandle const& a_batchPredecessor) {
    unsigned const predecessor = a_batchPredecessor.m_nodeIndex;
    unsigned const finalNode = a_cg.getFinalNodeIndex();
    std::vector<unsigned> const& queued = a_queue.getQueue();
    // The node at the head position is left out, so findReassignmentCandidate has to ignore that
    // position as well to reach the same answer.
    for (unsigned position = a_queue.getHead() + 1; position < queued.size(); ++position) {
        unsigned const pending = queued[position];
        // With fewer than two outgoing edges there is no slot 1, the first resource slot, to walk
        // from. Otherwise the walk begins at the pending node itself, which can thus be the
        // candidate too.
        if (a_cg.isArtificial(pending) || a_cg.getOutgoingEdges(pending).size() < 2) {
            continue;
        }
        for (EdgeHandle h(pending, 1); h.m_nodeIndex != finalNode; h = h.getSuccessor(a_cg)) {
            unsigned const node = h.m_nodeIndex;
            if (a_cg.getMovableComponent(node).size() > 1 ||
                !isReadyAndFits(a_cg, a_earliestStartDates, node, predecessor, a_queue)) {
                continue;
            }
            unsigned const neighbor = findReplacingNeighbor(a_cg, node, predecessor);
            if (neighbor != INVALID_INDEX) {
                return Candidate{node, neighbor};
            }
        }
    }
    return Candidate();
}

RearrangementSearch::Candidate RearrangementSearch::findReassignmentCandidate(ConjunctiveGraph const& a_cg,
                                                                             Dates const& a_earliestStartDates,
                                                                             Queue const& a_queue,
                                                                             EdgeHandle const& a_batchPredecessor,
                                                                             unsigned& a_work) {
    BASE_ASSERT(m_indexReassignments);
    // The scan takes the pending nodes in queue order and walks the chain of
    // each one's first resource, which holds only nodes that are not settled:
    // a pending node heads that chain. A candidate waits with its route
    // predecessor settled, so it stands in the frontier's buckets, and the
    // scan meets it first from the pending head of one of its chains with the
    // earliest place in the queue; among candidates met from the same head the
    // first along the chain wins.
    unsigned const predecessor = a_batchPredecessor.m_nodeIndex;
    Candidate result;
    if (a_cg.getNodeData(predecessor).m_batchFamilyIndex) {
        std::vector<unsigned> const& queued = a_queue.getQueue();
        unsigned const head = a_queue.getHead();
        unsigned bestPosition = INVALID_INDEX;
        m_reassignmentHits.clear();
        unsigned const stamp = nextSearchStamp();
        // Works out for one node the queue position from which the scan would first meet it, and
        // keeps only the hits that share the earliest one. The stamp is set before the tests, so a
        // node standing in several buckets is tested once.
        auto visit = [&](unsigned a_node) {
            if (m_searchStamps[a_node] == stamp) {
                return;
            }
            m_searchStamps[a_node] = stamp;
            if (!isReadyAndFits(a_cg, a_earliestStartDates, a_node, predecessor, a_queue)) {
                return;
            }
            unsigned const neighbor = findReplacingNeighbor(a_cg, a_node, predecessor);
            if (neighbor == INVALID_INDEX) {
                return;
            }
            // The pending heads whose first resource's chain holds the node.
            unsigned position = INVALID_INDEX;
            auto const inEdges = a_cg.getIncomingEdges(a_node);
            for (unsigned slot = 1; slot < inEdges.size(); ++slot) {
                unsigned const resource = inEdges[slot]->m_resourceIndex;
                unsigned const chainHead = getChainHead(a_cg, resource);
                // The scan enters a chain only through slot 1 of a pending node. A resource
                // therefore counts only if the first unsettled node of its chain is pending and
                // has this resource as its first.
                if (a_cg.isArtificial(chainHead) || !a_queue.isPending(chainHead) ||
                    a_cg.getIncomingEdges(chainHead).size() < 2 ||
                    a_cg.getIncomingEdges(chainHead)[1]->m_resourceIndex != resource) {
                    continue;
                }
                unsigned const headPosition = a_queue.getPosition(chainHead);
                if (headPosition != head) {
                    position = std::min(position, headPosition);
                }
            }
            // INVALID_INDEX means that the scan would not reach the node. If the best position so
            // far is 6, a hit at 4 discards the earlier hits, a second one at 4 joins it and one
            // at 5 is ignored.
            if (position == INVALID_INDEX || position > bestPosition) {
                return;
            }
            if (position < bestPosition) {
                bestPosition = position;
                m_reassignmentHits.clear();
            }
            m_reassignmentHits.emplace_back(a_node, neighbor);
        };
        // The buckets of the predecessor's family on its resources.
        for (unsigned k = m_slotBucketBegin[predecessor]; k < m_slotBucketBegin[predecessor + 1]; ++k) {
            // A replacing neighbour has all its resources among the predecessor's, its first one
            // included, so looking under the first resource alone misses none.
            visitFrontier(a_cg, m_reassignmentBuckets[m_slotBuckets[k]], a_queue, a_work, visit);
        }
        // Neighbours without a resource pass sharesResources behind any predecessor but stand
        // under none of its resources, so their bucket is read separately. The entry is
        // INVALID_INDEX if start found no such neighbour in this family.
        unsigned const noResourceBucket = m_noResourceBuckets[*a_cg.getNodeData(predecessor).m_batchFamilyIndex];
        if (noResourceBucket != INVALID_INDEX) {
            visitFrontier(a_cg, m_reassignmentBuckets[noResourceBucket], a_queue, a_work, visit);
        }
        if (m_reassignmentHits.size() == 1) {
            result = Candidate{m_reassignmentHits.front().first, m_reassignmentHits.front().second};
        } else if (!m_reassignmentHits.empty()) {
            // The remaining hits share one pending head, so a single walk along its first
            // resource's chain puts them in order. A fresh stamp is needed because the earlier one
            // also marks nodes that failed the tests.
            unsigned const hitStamp = nextSearchStamp();
            for (auto const& hit : m_reassignmentHits) {
                m_searchStamps[hit.first] = hitStamp;
            }
            unsigned const finalNode = a_cg.getFinalNodeIndex();
            for (EdgeHandle h(queued[bestPosition], 1); h.m_nodeIndex != finalNode; h = h.getSuccessor(a_cg)) {
                ++a_work;
                if (m_searchStamps[h.m_nodeIndex] == hitStamp) {
                    // The walk yields only the node to take out; the neighbour chosen for it is
                    // looked up among the hits.
                    for (auto const& hit : m_reassignmentHits) {
                        if (hit.first == h.m_nodeIndex) {
                            result = Candidate{hit.first, hit.second};
                            break;
                        }
                    }
                    break;
                }
            }
        }
    }
    BASE_ASSERT(result == scanReassignmentCandidate(a_cg, a_earliestStartDates, a_queue, a_batchPredecessor));
    return result;
}

void RearrangementSearch::start(ConjunctiveGraph const& a_cg, bool a_resequencing, bool a_reassigning) {
    m_indexResequencing = a_resequencing;
    m_indexReassignments = a_reassigning;
    unsigned const nmbNodes = a_cg.getNmbNodes();
    // The size of the offset table tells whether the tables already exist for this number of
    // nodes. Later passes then skip the build and only empty the buckets below.
    if (m_reassignmentKeyBegin.size() != nmbNodes + 1) {
        // Which buckets a node stands in depends on the request only. A bucket
        // holds the nodes of one batch family on one resource.
        std::map<std::pair<unsigned, unsigned>, unsigned> bucketOf;
        // Numbers the buckets densely in order of first use: a new pair gets the current map size,
        // a known pair keeps its number. Both kinds of bucket share this numbering, so the map's
        // final size fits both bucket lists.
        auto getBucket = [&bucketOf](unsigned a_resource, unsigned a_family) {
            return bucketOf.emplace(std::make_pair(a_resource, a_family), static_cast<unsigned>(bucketOf.size()))
                .first->second;
        };
        // One past the last resource index, so this key cannot collide with a real resource.
        unsigned const noResource = a_cg.getNmbResources();
        m_slotBucketBegin.assign(nmbNodes + 1, 0);
        m_slotBuckets.clear();
        for (unsigned node = 0; node < nmbNodes; ++node) {
            // The offset is stored before a node can be skipped, so a skipped node gets an empty
            // range. Nodes with 2, 0 and 1 entries give the offsets 0, 2, 2 and the closing 3.
            m_slotBucketBegin[node] = static_cast<unsigned>(m_slotBuckets.size());
            boost::optional<unsigned> const& family = a_cg.getNodeData(node).m_batchFamilyIndex;
            if (a_cg.isArtificial(node) || !family) {
                continue;
            }
            for (GraphEdge const& edge : a_cg.getIncomingEdges(node).dropFront(1)) {
                m_slotBuckets.push_back(getBucket(edge->m_resourceIndex, *family));
            }
        }
        m_slotBucketBegin[nmbNodes] = static_cast<unsigned>(m_slotBuckets.size());
        m_reassignmentKeyBegin.assign(nmbNodes + 1, 0);
        m_reassignmentKeys.clear();
        for (unsigned node = 0; node < nmbNodes; ++node) {
            m_reassignmentKeyBegin[node] = static_cast<unsigned>(m_reassignmentKeys.size());
            // A node in a longer movable component cannot be replaced on its own. Its empty key
            // range keeps it out of the reassignment buckets, in line with the scan, which passes
            // over such nodes.
            if (a_cg.isArtificial(node) || a_cg.getMovableComponent(node).size() > 1) {
                continue;
            }
            // Marks where this node's keys begin, so that the search for duplicates ignores other
            // nodes' keys. Two neighbours with the same family and first resource then add one
            // key, and the node enters that bucket once.
            auto const first = m_reassignmentKeys.size();
            for (unsigned const neighbor : a_cg.getMovableNeighbors(node)) {
                boost::optional<unsigned> const& family = a_cg.getNodeData(neighbor).m_batchFamilyIndex;
                if (a_cg.getMovableComponent(neighbor).size() != 1 || !family) {
                    continue;
                }
                auto const inEdges = a_cg.getIncomingEdges(neighbor);
                unsigned const key = getBucket(inEdges.size() > 1 ? inEdges[1]->m_resourceIndex : noResource, *family);
                if (std::find(m_reassignmentKeys.begin() + static_cast<std::ptrdiff_t>(first), m_reassignmentKeys.end(),
                              key) == m_reassignmentKeys.end()) {
                    m_reassignmentKeys.push_back(key);
                }
            }
        }
        m_reassignmentKeyBegin[nmbNodes] = static_cast<unsigned>(m_reassignmentKeys.size());
        m_noResourceBuckets.assign(a_cg.getFamilies().size(), INVALID_INDEX);
        for (auto const& entry : bucketOf) {
            if (entry.first.first == noResource) {
                m_noResourceBuckets[entry.first.second] = entry.second;
            }
        }
        m_resequencingBuckets.resize(bucketOf.size());
        m_reassignmentBuckets.resize(bucketOf.size());
        // Stamps handed out begin at 1, so a zero entry marks a node that no search has looked at.
        m_searchStamps.assign(nmbNodes, 0);
        m_searchStamp = 0;
    }
    for (std::vector<unsigned>& bucket : m_resequencingBuckets) {
        bucket.clear();
    }
    for (std::vector<unsigned>& bucket : m_reassignmentBuckets) {
        bucket.clear();
    }
    // No node is settled yet. getChainHead may be asked about a resource only after noteSettled
    // has stored a slot for it.
    m_lastSettledSlots.assign(a_cg.getNmbResources(), EdgeHandle());
}

// Raising the stamp unmarks all nodes without touching the list. At the largest value the list is
// zeroed first, since otherwise marks left by old searches could match the reused numbers.
unsigned RearrangementSearch::nextSearchStamp() {
    if (m_searchStamp == std::numeric_limits<unsigned>::max()) {
        std::fill(m_searchStamps.begin(), m_searchStamps.end(), 0u);
        m_searchStamp = 0;
    }
    return ++m_searchStamp;
}

void RearrangementSearch::noteFrontier(ConjunctiveGraph const& a_cg, unsigned a_node) {
    if (a_cg.isArtificial(a_node)) {
        return;
    }
    bool const resequencing = m_indexResequencing && a_cg.getNodeData(a_node).m_batchFamilyIndex;
    bool const reassigning = m_indexReassignments && m_reassignmentKeyBegin[a_node] != m_reassignmentKeyBegin[a_node + 1];
    // Unscheduled nodes stay out, as isInFrontier would drop them at the next read anyway. Entries
    // are appended below without looking for an earlier one, so a node whose route predecessor is
    // settled again can stand in a bucket twice.
    if ((!resequencing && !reassigning) || !a_cg.isScheduled(a_node)) {
        return;
    }
    if (resequencing) {
        for (unsigned k = m_slotBucketBegin[a_node]; k < m_slotBucketBegin[a_node + 1]; ++k) {
            m_resequencingBuckets[m_slotBuckets[k]].push_back(a_node);
        }
    }
    if (reassigning) {
        for (unsigned k = m_reassignmentKeyBegin[a_node]; k < m_reassignmentKeyBegin[a_node + 1]; ++k) {
            m_reassignmentBuckets[m_reassignmentKeys[k]].push_back(a_node);
        }
    }
}

void RearrangementSearch::noteSettled(ConjunctiveGraph const& a_cg, unsigned a_node) {
    auto const outEdges = a_cg.getOutgoingEdges(a_node);
    for (unsigned slot = 0; slot < outEdges.size(); ++slot) {
        unsigned const resource = outEdges[slot]->m_resourceIndex;
        if (resource == INVALID_INDEX) {
            // A route successor: its route predecessor is settled now.
            noteFrontier(a_cg, outEdges[slot].m_oppositeNode);
        } else {
            // A node settled later on the same resource overwrites the slot, so it marks the
            // boundary between the settled part of the chain and the rest.
            m_lastSettledSlots[resource] = EdgeHandle(a_node, slot);
        }
    }
}

// Testing entries when they are read means that nothing has to be removed from the buckets when a
// node is settled, leaves the schedule or has its route predecessor waiting again.
bool RearrangementSearch::isInFrontier(ConjunctiveGraph const& a_cg, unsigned a_node, Queue const& a_queue) {
    return a_cg.isScheduled(a_node) && !a_queue.isSettled(a_node) &&
           a_queue.isSettled(a_cg.getIncomingEdges(a_node).front().m_oppositeNode);
}

// Follows the recorded slot one step along the chain. Behind the last operation this gives an
// artificial node, which the caller has to rule out.
unsigned RearrangementSearch::getChainHead(ConjunctiveGraph const& a_cg, unsigned a_resource) const {
    EdgeHandle const& last = m_lastSettledSlots[a_resource];
    return a_cg.getOutgoingEdges(last.m_nodeIndex)[last.m_edgeIndex].m_oppositeNode;
}

}  // namespace scheduler
