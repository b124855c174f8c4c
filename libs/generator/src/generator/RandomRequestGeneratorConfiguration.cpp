/*
 * Supplies a ready-made set of value ranges for random requests and checks a configuration before
 * anything is drawn from it. The check first compares settings that depend on each other, pairing
 * the largest value of one range with the smallest of another so that no combination of draws can
 * clash, and only then looks for reversed ranges. It stops at the first violation by raising a
 * runtime error, so a configuration with several problems reports one at a time.
 */
#include "generator/RandomRequestGeneratorConfiguration.h"

#include <stdexcept>

#include "base/core/raise.h"

namespace generator {

namespace {

[[noreturn]] void raiseInvalid(char const* a_message) { base::raise<std::runtime_error>(a_message); }

// Written so that NaN fails as well.
bool isProbability(double a_value) { return a_value >= 0.0 && a_value <= 1.0; }

template <typename T>
bool isReversed(RandomRequestGeneratorConfiguration::Range<T> const& a_range) {
    // Equal ends are valid and stand for a fixed value. Only operator< is needed, so the same test
    // serves counts, real numbers, durations and points in time.
    return a_range.m_max < a_range.m_min;
}

template <typename... Ranges>
bool anyReversed(Ranges const&... a_ranges) {
    // The fold lets ranges of different value types be tested in one call and stops at the first
    // reversed one.
    return (isReversed(a_ranges) || ...);
}

}  // namespace

RandomRequestGeneratorConfiguration RandomRequestGeneratorConfiguration::makeDefault() {
    using base::Duration;
    using base::PointInTime;
    // Value-initialised: every field not set below starts at zero.
    RandomRequestGeneratorConfiguration configuration = RandomRequestGeneratorConfiguration();
    configuration.m_nmbResources = {8, 10};
    configuration.m_nmbResourcesPerOperation = {1, 2};
    configuration.m_nmbJobs = {15, 25};
    configuration.m_jobWeight = {5.0, 15.0};
    configuration.m_jobNmbItems = {1, 25};
    // The smallest number of families, 5, just meets the largest number of parallel chains below,
    // also 5. Raising the latter alone makes assertValid fail while batching is on.
    configuration.m_nmbBatchFamilies = {5, 10};
    configuration.m_maxNmbJobsPerBatch = {2, 10};
    configuration.m_maxNmbItemsPerBatch = {50, 100};
    configuration.m_batchingProbability = 0.5;
    configuration.m_nmbSetupFamilies = {5, 10};
    configuration.m_setupDuration = {Duration(5), Duration(10)};
    configuration.m_setupDurationBetweenSameFamily = {Duration(0), Duration(0)};
    configuration.m_setupProbability = 0.5;
    configuration.m_nmbOperationChains = {1, 5};
    configuration.m_nmbParallelOperationChains = {2, 5};
    // Chains of one operation cannot acquire a resource, so switching on m_acquireResources also
    // requires a larger maximum here.
    configuration.m_operationChainLength = {1, 1};
    configuration.m_processingDuration = {Duration(15), Duration(25)};
    configuration.m_operationScore = {1.0, 4.0};
    configuration.m_jobInitiationDate = {PointInTime(0), PointInTime(50)};
    configuration.m_jobReleaseDate = {Duration(20), Duration(60)};
    configuration.m_resourceAvailabilityDate = {PointInTime(0), PointInTime(50)};
    configuration.m_nmbUnavailabilityPeriods = {1, 2};
    configuration.m_unavailabilityPeriodDuration = {Duration(30), Duration(50)};
    configuration.m_durationBetweenUnavailabilities = {Duration(25), Duration(75)};
    configuration.m_horizonDuration = {Duration::infinity(), Duration::infinity()};
    configuration.m_addDueDates = false;
    configuration.m_dueDateFactor = {1.25, 1.5};
    configuration.m_acquireResources = false;
    // Above zero, so each job with more than one stage gets the doubled separators between its
    // stages, even if no lag is drawn for it.
    configuration.m_timeLagProbability = 0.1;
    configuration.m_timeLagsNmbPerOperation = {1, 2};
    configuration.m_timeLagViolationCost = {1.0, 5.0};
    // The maximum of 20 equals the minimum of m_jobReleaseDate, the largest value that assertValid
    // accepts.
    configuration.m_timeLagOffset = {Duration(10), Duration(20)};
    configuration.m_timeLagMaximumFactor = {1.0, 2.0};
    // Scales an amount added on top of the maximum duration, so 0.0 makes both limits equal.
    configuration.m_timeLagUltimateFactor = {0.0, 2.0};
    configuration.m_nmbTargets = {5, 8};
    configuration.m_nmbTargetsPerOperation = {1, 3};
    configuration.m_targetAlpha = {-5.0, 5.0};
    configuration.m_volumePerTargetContribution = {10.0, 40.0};
    configuration.m_targetRequestedVolume = {1000.0, 3000.0};
    configuration.m_targetContributionUniformForSameJob = true;
    return configuration;
}

void RandomRequestGeneratorConfiguration::assertValid() const {
    // Equality passes: 2 resources are enough for operations that demand up to 2.
    // generateOperation draws them without repetition and would run out of candidates otherwise.
    if (m_nmbResourcesPerOperation.m_max > m_nmbResources.m_min) {
        raiseInvalid("RandomRequestGenerator: There must be more resources than resources per operation.");
    }
    if (m_acquireResources) {
        // Only the maximum is tested, so a range from 1 to 3 passes; a chain drawn with length 1
        // then simply acquires nothing.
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
    // Parallel chains of one stage take different batch families, and in the extreme case all of
    // them are batched. With batching off the families are not picked from, so their number does
    // not matter.
    if (m_batchingProbability > 0.0 && m_nmbBatchFamilies.m_min < m_nmbParallelOperationChains.m_max) {
        raiseInvalid(
            "RandomRequestGenerator: There must be at least as many families as parallel operation chains in case "
            "batching operations should be generated.");
    }
    if (!isProbability(m_timeLagProbability)) {
        raiseInvalid("RandomRequestGenerator: TimeLagProbability must be between 0 and 1.");
    }
    // Applies even when the time lag probability is zero.
    if (m_timeLagsNmbPerOperation.m_min == 0) {
        raiseInvalid("RandomRequestGenerator: TimeLagsNmbPerOperation must not be zero.");
    }
    // Zero is accepted here and for the two factors below; only negative minimums raise.
    if (m_timeLagViolationCost.m_min < 0.0) {
        raiseInvalid("RandomRequestGenerator: TimeLagCost must be positive.");
    }
    if (m_timeLagMaximumFactor.m_min < 0.0) {
        raiseInvalid("RandomRequestGenerator: TimeLagMaximumFactor must be positive.");
    }
    if (m_timeLagUltimateFactor.m_min < 0.0) {
        raiseInvalid("RandomRequestGenerator: TimeLagUltimateFactor must be positive.");
    }
    // A lag may start at the release date minus the offset. As the release follows the initiation
    // by at least the minimum of m_jobReleaseDate, this bound keeps that start from falling before
    // the initiation date.
    if (m_timeLagOffset.m_max > m_jobReleaseDate.m_min) {
        raiseInvalid(
            "RandomRequestGenerator: The maximum of TimeLagOffset must not be greater than the minimum of "
            "JobReleaseDate.");
    }
    // Comes last, so a reversed range may already have been reported under one of the messages
    // above. A range that is not listed is still tested by getRandomNumber when it is drawn.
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

}  // namespace generator
