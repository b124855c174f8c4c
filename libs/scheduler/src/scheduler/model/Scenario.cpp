/*
 * Checks a whole scenario before it is scheduled and compares scenarios by their archived form.
 * assertValid lets each part check itself and then tests the indices by which jobs, resources,
 * families and targets refer to each other. The order matters: the batch comparison at the end
 * uses batch family indices as subscripts and relies on the job pass having found them in range.
 * The first fault raises, so later checks may assume that the earlier ones held.
 */
#include "scheduler/model/Scenario.h"

#include <map>
#include <sstream>

#include "base/archive/persistence.h"
#include "base/core/AssertionChecker.h"
#include "base/core/algorithm.h"
#include "base/core/raise.h"
#include "scheduler/model/InvalidRequestException.h"
#include "scheduler/model/Logging.h"
#include "scheduler/model/OperationHandle.h"

namespace scheduler {

namespace {

// Used only for the log, to show two mismatching operations in readable form.
std::string toXmlText(Operation const& a_operation) {
    std::ostringstream text;
    base::persistence::saveToStream<base::persistence::XmlAspect>(a_operation, text);
    return text.str();
}

// The binary flag keeps the stream from translating line-end bytes on platforms that do so, which
// would alter the image.
std::string toBinaryImage(Scenario const& a_scenario) {
    std::stringstream image(std::ios::in | std::ios::out | std::ios::binary);
    base::persistence::saveToStream<base::persistence::BinaryAspect>(a_scenario, image);
    return image.str();
}

}  // namespace

// Both scenarios are serialized in full, so a comparison costs time and memory in proportion to
// their size. The order within the lists counts, and a member that serialize leaves out would not
// take part.
bool Scenario::operator==(Scenario const& a_other) const { return toBinaryImage(*this) == toBinaryImage(a_other); }

void Scenario::assertValid() const {
    BASE_LOG(getLogger(), trace) << "--> Scenario::assertValid()";
    if (m_schedulingHorizon.isEmpty()) {
        base::raise<InvalidRequestException>("horizon duration must be strictly positive");
    }
    for (BatchFamily const& batchFamily : m_batchFamilies) {
        batchFamily.assertValid();
    }
    for (Resource const& resource : m_resources) {
        // The initial setup family is optional and is tested only when set. With 3 setup families,
        // 0 to 2 pass and 3 raises.
        if (resource.m_initialSetupFamilyIndex && *resource.m_initialSetupFamilyIndex >= m_setupFamilies.size()) {
            base::raise<InvalidRequestException>("Resource '" + resource.m_identifier +
                                                 "' refers to an invalid setup family index.");
        }
        assertValidUnavailabilityPeriods(resource);
    }
    for (Job const& job : m_jobs) {
        // The job checks itself first, before its references into the scenario's lists are
        // followed.
        job.assertValid();
        // A release exactly at the horizon's begin is accepted.
        if (job.m_releaseDate < m_schedulingHorizon.getBegin()) {
            base::raise<InvalidRequestException>("Job '" + job.m_identifier +
                                                 "' has a release date that occurs before the horizon start date.");
        }
        assertValidJobReferences(job);
    }
    assertValidSetupFamilies();
    assertValidBatchOperations();
    m_targetDemand.assertValid();
    BASE_LOG(getLogger(), trace) << "<-- Scenario::assertValid()";
}

// Checks each period by itself and each neighbouring pair for order, so the periods must be listed
// in the sequence findFaultAfter accepts.
void Scenario::assertValidUnavailabilityPeriods(Resource const& a_resource) const {
    std::vector<UnavailabilityPeriod> const& periods = a_resource.m_unavailabilityPeriods;
    // A single period has no neighbour and would never enter the loop below, which starts at the
    // second one.
    if (periods.size() == 1) {
        periods.front().assertValid();
    }
    for (std::size_t k = 1; k < periods.size(); ++k) {
        UnavailabilityPeriod const& previous = periods[k - 1];
        UnavailabilityPeriod const& current = periods[k];
        current.assertValid();
        // Only the first pair still has an unchecked predecessor. With three periods, k = 1 checks
        // periods 1 and 0, and k = 2 checks period 2 alone, so each is validated once and before
        // it is compared.
        if (k == 1) {
            previous.assertValid();
        }
        if (std::string const fault = current.findFaultAfter(previous); !fault.empty()) {
            base::raise<InvalidRequestException>(fault);
        }
    }
}

// Tests each index an operation holds against the size of the list it points into; i is passed
// along so that the error can name the operation.
void Scenario::assertValidJobReferences(Job const& a_job) const {
    for (unsigned i = 0; i < a_job.m_operations.size(); ++i) {
        Operation const& operation = a_job.m_operations[i];
        if (operation.m_batchFamilyIndex) {
            // Must precede the item check, which uses the index as a subscript.
            if (*operation.m_batchFamilyIndex >= m_batchFamilies.size()) {
                a_job.throwInvalid("An operation refers to an invalid batch family index.", i);
            }
            // A job has to fit into one batch as a whole. With a maximum of 10 items, a job of 10
            // passes and one of 11 raises.
            if (a_job.m_nmbItems > m_batchFamilies[*operation.m_batchFamilyIndex].m_maxNmbItemsPerBatch) {
                a_job.throwInvalid(
                    "The number of items of a job must be smaller than the maximum number of items per batch for each "
                    "related batch family.",
                    i);
            }
        }
        for (ResourceDemand const& demand : operation.m_resources) {
            if (demand.m_resourceIndex >= m_resources.size()) {
                a_job.throwInvalid("Referenced a resource that is not given in scenario.", i);
            }
            if (demand.m_setupFamilyIndex && *demand.m_setupFamilyIndex >= m_setupFamilies.size()) {
                a_job.throwInvalid("A resource demand refers to an invalid setup family index.", i);
            }
        }
        for (TargetContribution const& contribution : operation.m_targetContributions) {
            if (contribution.m_targetIndex >= m_targetDemand.m_targets.size()) {
                a_job.throwInvalid("An operation referenced a target not given in the scenario.", i);
            }
        }
    }
}

void Scenario::assertValidSetupFamilies() const {
    for (SetupFamily const& setupFamily : m_setupFamilies) {
        // Collected anew for each family, so two families may share a preceding family, but one
        // family may not list it twice: 0, 2, 0 raises. Otherwise the setup duration for that
        // change would be ambiguous.
        std::vector<unsigned> precedingFamilies;
        precedingFamilies.reserve(setupFamily.m_setupConstraints.size());
        for (SetupConstraint const& constraint : setupFamily.m_setupConstraints) {
            if (constraint.m_precedingFamilyIndex >= m_setupFamilies.size()) {
                base::raise<InvalidRequestException>("Invalid setup family index.");
            }
            precedingFamilies.push_back(constraint.m_precedingFamilyIndex);
        }
        if (!base::algorithm::isUnique(std::move(precedingFamilies))) {
            base::raise<InvalidRequestException>("Duplicated family reference in setup constraints.");
        }
    }
}

// Works in two passes: the first groups batch operations into chains, the second compares each
// chain with the first one found for its batch family.
void Scenario::assertValidBatchOperations() const {
    // Chains of batch operations, each following the single successor of the one
    // before while the batch family stays the same.
    struct PredecessorInfo {
        // Position in chains of the chain that the predecessor was added to.
        std::size_t m_chainIndex;
        OperationHandle m_predecessor;
    };
    std::map<OperationHandle, PredecessorInfo> predecessorInfos;
    std::vector<std::vector<OperationHandle>> chains;
    for (unsigned j = 0; j < m_jobs.size(); ++j) {
        std::vector<Operation> const& operations = m_jobs[j].m_operations;
        for (unsigned i = 0; i < operations.size(); ++i) {
            Operation const& operation = operations[i];
            if (!operation.m_batchFamilyIndex) {
                continue;
            }
            OperationHandle const handle(j, i);
            // Assumes a new chain, whose index is the current size because it is appended below; a
            // known predecessor replaces this with its own chain.
            std::size_t chainIndex = chains.size();
            auto const found = predecessorInfos.find(handle);
            if (found != predecessorInfos.end()) {
                chainIndex = found->second.m_chainIndex;
            } else {
                chains.emplace_back();
            }
            chains[chainIndex].push_back(handle);
            // A branching operation ends its chain. Operations are visited in index order, so a
            // successor is joined to the chain only if its index is higher than its predecessor's.
            if (operation.m_successorOperations.size() == 1) {
                OperationHandle const successor(j, operation.m_successorOperations.front());
                // The current operation has a family here, so equality also implies that the
                // successor has one.
                if (successor.get(m_jobs).m_batchFamilyIndex == operation.m_batchFamilyIndex) {
                    predecessorInfos[successor] = PredecessorInfo{chainIndex, handle};
                }
            }
        }
    }

    // One slot per batch family, empty until its first chain turns up.
    std::vector<std::vector<OperationHandle>> referenceChains(m_batchFamilies.size());
    for (std::vector<OperationHandle> const& handleList : chains) {
        BASE_ASSERT(!handleList.empty());
        OperationHandle const& first = handleList.front();
        Job const& job = m_jobs[first.m_jobIndex];
        // The first operation speaks for the whole chain, since chains are only extended within
        // one family.
        boost::optional<unsigned> const& batchFamilyIndex = first.get(m_jobs).m_batchFamilyIndex;
        BASE_ASSERT(batchFamilyIndex);
        // If operations 0 and 1 of a job share a family and 1 is the only successor of 0, they
        // form one chain of length 2 and are rejected here. Past this point a chain holds exactly
        // one operation.
        if (handleList.size() > 1) {
            job.throwInvalid("Batch operation chains of lengths greater one not yet implemented.", first.m_operationIndex);
        }
        std::vector<OperationHandle>& referenceChain = referenceChains[*batchFamilyIndex];
        // The earliest chain in job and operation order becomes the reference, so a mismatch is
        // reported against the later job.
        if (referenceChain.empty()) {
            referenceChain = handleList;
            continue;
        }
        // With chains of length one this compares a single pair. If jobs 0 and 1 each have one
        // operation of family 2, the one of job 0 is stored and the one of job 1 is compared with
        // it.
        for (std::size_t k = 0; k < referenceChain.size() && k < handleList.size(); ++k) {
            Operation const& referenceOperation = referenceChain[k].get(m_jobs);
            Operation const& chainOperation = handleList[k].get(m_jobs);
            if (!batchCompatible(referenceOperation, chainOperation)) {
                BASE_LOG(getLogger(), warning) << "Found the operations of the same famiy that do not match.";
                BASE_LOG(getLogger(), warning) << toXmlText(referenceOperation);
                BASE_LOG(getLogger(), warning) << toXmlText(chainOperation);
                job.throwInvalid("Operations sequence for batch family " + std::to_string(*batchFamilyIndex) +
                                     " does not match.",
                                 handleList[k].m_operationIndex);
            }
        }
    }
}

}  // namespace scheduler
