#pragma once

#include <ostream>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/model/Parameters.h"

namespace generator {

// The value ranges, probabilities and switches from which RandomRequestGenerator
// builds a request, with the objective function and parameters every generated
// request carries. A plain record: the owner sets its values.
class RandomRequestGeneratorConfiguration {
public:
    // The allowed values of one random quantity; whole numbers include both ends,
    // real numbers are drawn from [min, max).
    template <typename T>
    class Range {
    public:
        T m_min{};
        T m_max{};

        // "[<min>, <max>]", each as its own stream output operator writes it.
        friend std::ostream& operator<<(std::ostream& a_stream, Range const& a_range) {
            return a_stream << '[' << a_range.m_min << ", " << a_range.m_max << ']';
        }

        template <class Archive>
        void serialize(Archive& a_archive, unsigned int /*version*/) {
            a_archive& boost::serialization::make_nvp("min", m_min);
            a_archive& boost::serialization::make_nvp("max", m_max);
        }
    };

    Range<unsigned int> m_nmbResources;
    Range<unsigned int> m_nmbResourcesPerOperation;
    Range<unsigned int> m_nmbJobs;
    Range<double> m_jobWeight;
    Range<unsigned int> m_jobNmbItems;
    Range<unsigned int> m_nmbBatchFamilies;
    Range<unsigned int> m_maxNmbJobsPerBatch;
    Range<unsigned int> m_maxNmbItemsPerBatch;
    double m_batchingProbability = 0.0;
    Range<unsigned int> m_nmbSetupFamilies;
    Range<base::Duration> m_setupDuration;
    Range<base::Duration> m_setupDurationBetweenSameFamily;
    double m_setupProbability = 0.0;
    // Stages of a job's route: groups of parallel chains between two separators.
    Range<unsigned int> m_nmbOperationChains;
    Range<unsigned int> m_nmbParallelOperationChains;
    Range<unsigned int> m_operationChainLength;
    Range<base::Duration> m_processingDuration;
    Range<double> m_operationScore;
    Range<base::PointInTime> m_jobInitiationDate;
    // Release date as a duration after the initiation date.
    Range<base::Duration> m_jobReleaseDate;
    Range<base::PointInTime> m_resourceAvailabilityDate;
    Range<unsigned int> m_nmbUnavailabilityPeriods;
    Range<base::Duration> m_unavailabilityPeriodDuration;
    // Gap before each unavailability period, from 0 or from the previous period's end.
    Range<base::Duration> m_durationBetweenUnavailabilities;
    // End of the scheduling horizon after point in time 0; not stored.
    Range<base::Duration> m_horizonDuration;
    bool m_addDueDates = false;
    Range<double> m_dueDateFactor;
    bool m_acquireResources = false;
    double m_timeLagProbability = 0.0;
    Range<unsigned int> m_timeLagsNmbPerOperation;
    Range<double> m_timeLagViolationCost;
    // Distance of a date-based time lag's start before the release date, and the
    // slack at a separator reached without processing time.
    Range<base::Duration> m_timeLagOffset;
    Range<double> m_timeLagMaximumFactor;
    Range<double> m_timeLagUltimateFactor;
    Range<unsigned int> m_nmbTargets;
    Range<unsigned int> m_nmbTargetsPerOperation;
    Range<double> m_targetAlpha;
    Range<double> m_volumePerTargetContribution;
    Range<double> m_targetRequestedVolume;
    bool m_targetContributionUniformForSameJob = false;
    scheduler::ObjectiveFunction m_objectiveFunction;
    scheduler::Parameters m_parameters;

    // The workbench's default settings: a value-initialised record with the
    // default ranges, probabilities and switches, the default objective
    // function and the default parameters.
    static RandomRequestGeneratorConfiguration makeDefault();

    // Raises std::runtime_error with the message of the first broken rule.
    void assertValid() const;

    // Every field but the horizon, which keeps its value when loading.
    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        a_archive& make_nvp("nmbResources", m_nmbResources);
        a_archive& make_nvp("nmbResourcesPerOperation", m_nmbResourcesPerOperation);
        a_archive& make_nvp("nmbJobs", m_nmbJobs);
        a_archive& make_nvp("jobWeight", m_jobWeight);
        a_archive& make_nvp("jobNmbItems", m_jobNmbItems);
        a_archive& make_nvp("nmbBatchFamilies", m_nmbBatchFamilies);
        a_archive& make_nvp("maxNmbJobsPerBatch", m_maxNmbJobsPerBatch);
        a_archive& make_nvp("maxNmbItemsPerBatch", m_maxNmbItemsPerBatch);
        a_archive& make_nvp("batchingProbability", m_batchingProbability);
        a_archive& make_nvp("nmbSetupFamilies", m_nmbSetupFamilies);
        a_archive& make_nvp("setupDuration", m_setupDuration);
        a_archive& make_nvp("setupDurationBetweenSameFamily", m_setupDurationBetweenSameFamily);
        a_archive& make_nvp("setupProbability", m_setupProbability);
        a_archive& make_nvp("nmbOperationChains", m_nmbOperationChains);
        a_archive& make_nvp("nmbParallelOperationChains", m_nmbParallelOperationChains);
        a_archive& make_nvp("operationChainLength", m_operationChainLength);
        a_archive& make_nvp("processingDuration", m_processingDuration);
        a_archive& make_nvp("operationScore", m_operationScore);
        a_archive& make_nvp("jobInitiationDate", m_jobInitiationDate);
        a_archive& make_nvp("jobReleaseDate", m_jobReleaseDate);
        a_archive& make_nvp("resourceAvailabilityDate", m_resourceAvailabilityDate);
        a_archive& make_nvp("nmbUnavailabilityPeriods", m_nmbUnavailabilityPeriods);
        a_archive& make_nvp("unavailabilityPeriodDuration", m_unavailabilityPeriodDuration);
        a_archive& make_nvp("durationBetweenUnavailabilities", m_durationBetweenUnavailabilities);
        a_archive& make_nvp("addDueDates", m_addDueDates);
        a_archive& make_nvp("dueDateFactor", m_dueDateFactor);
        a_archive& make_nvp("acquireResources", m_acquireResources);
        a_archive& make_nvp("timeLagProbability", m_timeLagProbability);
        a_archive& make_nvp("timeLagsNmbPerOperation", m_timeLagsNmbPerOperation);
        a_archive& make_nvp("timeLagViolationCost", m_timeLagViolationCost);
        a_archive& make_nvp("timeLagOffset", m_timeLagOffset);
        a_archive& make_nvp("timeLagMaximumFactor", m_timeLagMaximumFactor);
        a_archive& make_nvp("timeLagUltimateFactor", m_timeLagUltimateFactor);
        a_archive& make_nvp("nmbTargets", m_nmbTargets);
        a_archive& make_nvp("nmbTargetsPerOperation", m_nmbTargetsPerOperation);
        a_archive& make_nvp("targetAlpha", m_targetAlpha);
        a_archive& make_nvp("volumePerTargetContribution", m_volumePerTargetContribution);
        a_archive& make_nvp("targetRequestedVolume", m_targetRequestedVolume);
        a_archive& make_nvp("targetContributionUniformForSameJob", m_targetContributionUniformForSameJob);
        a_archive& make_nvp("objectiveFunction", m_objectiveFunction);
        a_archive& make_nvp("parameters", m_parameters);
    }
};

}  // namespace generator

BOOST_CLASS_VERSION(generator::RandomRequestGeneratorConfiguration, 0)
