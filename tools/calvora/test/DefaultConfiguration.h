#pragma once

#include "calvora/RandomRequestGeneratorConfiguration.h"

// The workbench's default generator settings.
inline RandomRequestGeneratorConfiguration makeDefaultConfiguration() {
    using base::Duration;
    using base::PointInTime;
    RandomRequestGeneratorConfiguration configuration;
    configuration.m_nmbResources = {8, 10};
    configuration.m_nmbResourcesPerOperation = {1, 2};
    configuration.m_nmbJobs = {15, 25};
    configuration.m_jobWeight = {5.0, 15.0};
    configuration.m_jobNmbItems = {1, 25};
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
    configuration.m_timeLagProbability = 0.1;
    configuration.m_timeLagsNmbPerOperation = {1, 2};
    configuration.m_timeLagViolationCost = {1.0, 5.0};
    configuration.m_timeLagOffset = {Duration(10), Duration(20)};
    configuration.m_timeLagMaximumFactor = {1.0, 2.0};
    configuration.m_timeLagUltimateFactor = {0.0, 2.0};
    configuration.m_nmbTargets = {5, 8};
    configuration.m_nmbTargetsPerOperation = {1, 3};
    configuration.m_targetAlpha = {-5.0, 5.0};
    configuration.m_volumePerTargetContribution = {10.0, 40.0};
    configuration.m_targetRequestedVolume = {1000.0, 3000.0};
    configuration.m_targetContributionUniformForSameJob = true;
    return configuration;
}
