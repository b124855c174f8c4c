/*
 * Checks a generator configuration before use and throws std::runtime_error with a message for the
 * first rule that fails, so later violations stay unreported until that one is resolved. Rules
 * between two ranges compare the worst case, the maximum of one against the minimum of the other,
 * so that they hold for every pair of values drawn from them.
 */
#include "calvora/RandomRequestGeneratorConfiguration.h"

#include <stdexcept>

#include "base/raise.h"

namespace {

[[noreturn]] void raiseInvalid(char const* a_message) { base::raise<std::runtime_error>(a_message); }

// Written so that NaN fails as well.
bool isProbability(double a_value) { return a_value >= 0.0 && a_value <= 1.0; }

// Equal bounds are accepted, so a range of 3 to 3 stands for a fixed value.
template <typename T>
bool isReversed(RandomRequestGeneratorConfiguration::Range<T> const& a_range) {
    return a_range.m_max < a_range.m_min;
}

// Takes ranges of different value types in one call and stops at the first reversed one.
template <typename... Ranges>
bool anyReversed(Ranges const&... a_ranges) {
    return (isReversed(a_ranges) || ...);
}

}  // namespace

void RandomRequestGeneratorConfiguration::assertValid() const {
    // With 2 to 10 resources and at most 3 per operation, 3 > 2 raises; at most 2 per operation
    // passes.
    if (m_nmbResourcesPerOperation.m_max > m_nmbResources.m_min) {
        raiseInvalid("RandomRequestGenerator: There must be more resources than resources per operation.");
    }
    if (m_acquireResources) {
        // Looks at the maximum alone: lengths 1 to 1 raise, 1 to 2 pass.
        if (m_operationChainLength.m_max <= 1) {
            raiseInvalid(
                "RandomRequestGenerator: Resource acquisitions require chains that are longer than one operation.");
        }
        if (m_nmbResources.m_min == 0) {
            raiseInvalid("RandomRequestGenerator: Resource acquisitions require at least one resource.");
        }
    }
    if (!isProbability(m_setupProbability)) {
        raiseInvalid("RandomRequestGenerator: SetupProbability must be between 0 and 1.");
    }
    if (!isProbability(m_batchingProbability)) {
        raiseInvalid("RandomRequestGenerator: BatchingProbability must be between 0 and 1.");
    }
    // The family count matters only when batching can occur, so a probability of exactly 0 skips
    // this rule.
    if (m_batchingProbability > 0.0 && m_nmbBatchFamilies.m_min < m_nmbParallelOperationChains.m_max) {
        raiseInvalid(
            "RandomRequestGenerator: There must be at least as many families as parallel operation chains in case "
            "batching operations should be generated.");
    }
    if (!isProbability(m_timeLagProbability)) {
        raiseInvalid("RandomRequestGenerator: TimeLagProbability must be between 0 and 1.");
    }
    if (m_timeLagsNmbPerOperation.m_min == 0) {
        raiseInvalid("RandomRequestGenerator: TimeLagsNmbPerOperation must not be zero.");
    }
    if (m_timeLagViolationCost.m_min < 0.0) {
        raiseInvalid("RandomRequestGenerator: TimeLagCost must be positive.");
    }
    if (m_timeLagMaximumFactor.m_min < 0.0) {
        raiseInvalid("RandomRequestGenerator: TimeLagMaximumFactor must be positive.");
    }
    if (m_timeLagUltimateFactor.m_min < 0.0) {
        raiseInvalid("RandomRequestGenerator: TimeLagUltimateFactor must be positive.");
    }
    // Equality passes, so the largest offset may reach the earliest release date but not exceed
    // it.
    if (m_timeLagOffset.m_max > m_jobReleaseDate.m_min) {
        raiseInvalid(
            "RandomRequestGenerator: The maximum of TimeLagOffset must not be greater than the minimum of "
            "JobReleaseDate.");
    }
    // A newly added range has to be listed here as well, or its order goes unchecked.
    if (anyReversed(m_nmbResources, m_nmbResourcesPerOperation, m_nmbJobs, m_jobWeight, m_jobNmbItems,
                    m_nmbBatchFamilies, m_maxNmbJobsPerBatch, m_maxNmbItemsPerBatch, m_nmbSetupFamilies,
                    m_setupDuration, m_setupDurationBetweenSameFamily, m_nmbOperationChains,
                    m_nmbParallelOperationChains, m_operationChainLength, m_processingDuration, m_jobInitiationDate,
                    m_jobReleaseDate, m_resourceAvailabilityDate, m_nmbUnavailabilityPeriods,
                    m_unavailabilityPeriodDuration, m_durationBetweenUnavailabilities, m_dueDateFactor,
                    m_timeLagsNmbPerOperation, m_timeLagViolationCost, m_timeLagOffset, m_timeLagMaximumFactor,
                    m_timeLagUltimateFactor)) {
        raiseInvalid("RandomRequestGenerator: Maximum must not be smaller than minimum.");
    }
}
