/*
 * Builds a random scheduling request by drawing its values from configured ranges with one random
 * engine. The counts of resources, setup families and targets are drawn first and kept in members,
 * because operations, demands and contributions later pick their indices from them. Batch families
 * then get their operation chains, which the jobs copy; each job lines up stages of parallel
 * chains between separator operations and derives its due date and time lags from the shortest
 * route through them. The engine is shared state that the const methods advance too, so adding,
 * dropping or reordering a draw changes the request that a seed gives.
 */
#include "generator/RandomRequestGenerator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <boost/random/uniform_real_distribution.hpp>

#include "base/core/AssertionChecker.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "importer/OperationAppender.h"

namespace generator {

// A class of its own rather than an alias, so that the header can declare it by name and hold it
// behind a pointer.
class RandomRequestGenerator::Engine : public boost::random::mt19937 {
public:
    explicit Engine(std::uint32_t a_seed) : boost::random::mt19937(a_seed) {}
};

namespace {

using Configuration = RandomRequestGeneratorConfiguration;

[[noreturn]] void raiseReversed() {
    base::raise<std::runtime_error>("RandomRequestGenerator: Maximum must not be smaller than minimum.");
}

std::uint32_t getClockSeed() {
    auto const milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    // The narrowing keeps the count modulo 2^32, so the seeds repeat after about 49.7 days, and
    // two calls within one millisecond get the same seed.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(milliseconds.count()));
}

// The two ends of a range as signed 32-bit numbers; counts above 2147483647 turn
// negative and fail the draw.
Configuration::Range<int> asSigned(Configuration::Range<unsigned int> const& a_range) {
    // For example, a count of 3000000000 becomes -1294967296. As a maximum above a small minimum
    // it then fails as reversed; as both ends it fails as a negative minimum.
    return {static_cast<int>(a_range.m_min), static_cast<int>(a_range.m_max)};
}

// Seconds of a duration for multiplying; the infinite duration counts as its count.
double secondsOf(base::Duration a_duration) { return static_cast<double>(a_duration.getSeconds()); }

// A product already rounded to whole seconds as a duration; 2147483647 is the
// infinite duration.
base::Duration toDuration(double a_seconds) {
    // Negated so that NaN raises as well. An infinite duration times 1.0 gives 2147483647 and
    // stays infinite, times 1.5 it raises, and times 0.5 it becomes a finite duration.
    if (!(a_seconds >= 0.0 && a_seconds <= static_cast<double>(base::Duration::INFINITE_SECONDS))) {
        base::Duration::raiseOverflow();
    }
    return base::Duration(static_cast<base::Duration::Rep>(a_seconds));
}

// Product truncated toward zero.
base::Duration multiplyTruncated(base::Duration a_duration, double a_factor) {
    // 15 seconds times 1.25 is 18.75 and gives 18, where multiplyRounded gives 19.
    return toDuration(std::trunc(secondsOf(a_duration) * a_factor));
}

// Product rounded half away from zero.
base::Duration multiplyRounded(base::Duration a_duration, double a_factor) {
    return toDuration(std::round(secondsOf(a_duration) * a_factor));
}

// 0, 1, ..., a_size - 1
std::vector<unsigned> makeCandidates(unsigned a_size) {
    std::vector<unsigned> candidates(a_size);
    std::iota(candidates.begin(), candidates.end(), 0U);
    return candidates;
}

// Takes the candidate at the position by moving the last one into its place.
unsigned takeUnordered(std::vector<unsigned>& a_candidates, std::size_t a_position) {
    // Taking position 1 from 0, 1, 2, 3 returns 1 and leaves 0, 3, 2. This saves shifting the rest
    // but changes their order, so replacing it with an erase would change which candidates later
    // draws hit. The position must lie inside a list that is not empty.
    unsigned const candidate = a_candidates[a_position];
    a_candidates[a_position] = a_candidates.back();
    a_candidates.pop_back();
    return candidate;
}

// The route from operation 0 to the final operation with the smallest total
// processing duration; ties keep the predecessor found first. A route through an
// operation of infinite duration is still a route, of infinite total, so every
// separator of a generated job lies on it. Successors point forward in a
// generated route.
std::vector<unsigned> getShortestRoute(std::vector<scheduler::Operation> const& a_operations) {
    std::vector<unsigned> route;
    if (a_operations.empty()) {
        return route;
    }
    // An empty entry marks an operation that no route has reached yet; zero could not, since it is
    // a valid distance.
    std::vector<std::optional<base::Duration>> distance(a_operations.size());
    std::vector<unsigned> predecessor(a_operations.size(), scheduler::INVALID_INDEX);
    // The duration of operation 0 is left out here. It is part of every route alike, so the choice
    // does not depend on it, and getRouteDuration adds it from the operation itself.
    distance[0] = base::Duration();
    // One pass in index order is enough because successors have higher indices: when operation i
    // is visited, its predecessors have been handled and its distance is final. A successor
    // pointing backward would break this.
    for (unsigned i = 0; i < a_operations.size(); ++i) {
        if (!distance[i]) {
            continue;
        }
        for (unsigned const successor : a_operations[i].m_successorOperations) {
            base::Duration const candidate = *distance[i] + a_operations[successor].m_processingDuration;
            // With 0 leading to 1 and 2, both leading to 3, and durations of 20 for 1 and 15 for
            // 2, operation 3 is first reached through 1 and then taken over by 2, giving the route
            // 0, 2, 3. The strict comparison is what keeps the earlier predecessor on a tie.
            if (!distance[successor] || candidate < *distance[successor]) {
                distance[successor] = candidate;
                predecessor[successor] = i;
            }
        }
    }
    // Walks back from the final operation and stops at operation 0, whose predecessor stays
    // INVALID_INDEX. The route is therefore collected in reverse.
    for (unsigned current = static_cast<unsigned>(a_operations.size() - 1); current != scheduler::INVALID_INDEX;
         current = predecessor[current]) {
        route.push_back(current);
    }
    std::reverse(route.begin(), route.end());
    return route;
}

// The summed processing durations along the shortest route; infinite when one
// of them is.
base::Duration getRouteDuration(scheduler::Job const& a_job) {
    base::Duration sum;
    for (unsigned const operationIndex : getShortestRoute(a_job.m_operations)) {
        sum += a_job.m_operations[operationIndex].m_processingDuration;
    }
    return sum;
}

}  // namespace

char const* GenerationStopped::what() const noexcept { return "RandomRequestGenerator: stopped."; }

scheduler::Request RandomRequestGenerator::generate(RandomRequestGeneratorConfiguration const& a_configuration,
                                                    ShouldContinue a_shouldContinue) {
    return generate(a_configuration, getClockSeed(), std::move(a_shouldContinue));
}

scheduler::Request RandomRequestGenerator::generate(RandomRequestGeneratorConfiguration const& a_configuration,
                                                    std::uint32_t a_seed, ShouldContinue a_shouldContinue) {
    // The generator lives only for this call, so the configuration reference it keeps has to stay
    // valid no longer than the call itself.
    RandomRequestGenerator generator(a_configuration, a_seed, std::move(a_shouldContinue));
    return generator.generate();
}

RandomRequestGenerator::RandomRequestGenerator(RandomRequestGeneratorConfiguration const& a_configuration)
    : RandomRequestGenerator(a_configuration, getClockSeed()) {}

RandomRequestGenerator::RandomRequestGenerator(RandomRequestGeneratorConfiguration const& a_configuration,
                                               std::uint32_t a_seed, ShouldContinue a_shouldContinue)
    : m_configuration(a_configuration),
      m_randomNumberGenerator(std::make_unique<Engine>(a_seed)),
      m_shouldContinue(std::move(a_shouldContinue)) {}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// Engine type.
RandomRequestGenerator::~RandomRequestGenerator() = default;

scheduler::Request RandomRequestGenerator::generate() {
    Configuration const& configuration = m_configuration;
    // Checked before the first draw, since the loops below rely on it: sampling without repetition
    // needs enough candidates for the largest count that can be drawn.
    configuration.assertValid();

    scheduler::Request request;
    request.m_objectiveFunction = configuration.m_objectiveFunction;
    request.m_parameters = configuration.m_parameters;
    scheduler::Scenario& scenario = request.m_scenario;

    base::Duration const horizon = drawDuration(configuration.m_horizonDuration);
    scenario.m_schedulingHorizon.setEnd(base::PointInTime(0) + horizon);

    // Both counts have to be set before the resources are made: getSetupFamily draws an index
    // below m_nmbSetupFamilies, and generateOperation chooses among m_nmbResources.
    m_nmbSetupFamilies = drawCount(configuration.m_nmbSetupFamilies);
    m_nmbResources = drawCount(configuration.m_nmbResources);

    scenario.m_resources.resize(m_nmbResources);
    for (unsigned i = 0; i < m_nmbResources; ++i) {
        checkStop();
        scheduler::Resource& resource = scenario.m_resources[i];
        resource.m_identifier = base::stringtools::concat("Resource ", i + 1);
        resource.m_availabilityDate = drawPointInTime(configuration.m_resourceAvailabilityDate);
        resource.m_initialSetupFamilyIndex = getSetupFamily();
        unsigned const nmbPeriods = drawCount(configuration.m_nmbUnavailabilityPeriods);
        // Carries the end of the previous period, so the periods of a resource come out in time
        // order without overlap. With a gap of 40 and a length of 35 the first one runs from 40 to
        // 75, and a next gap of 30 lets the second begin at 105.
        base::PointInTime end(0);
        for (unsigned j = 0; j < nmbPeriods; ++j) {
            checkStop();
            // Gap and length are drawn in separate statements, which fixes their order; as
            // arguments of one call their order of evaluation would be left open.
            base::PointInTime const begin = end + drawDuration(configuration.m_durationBetweenUnavailabilities);
            end = begin + drawDuration(configuration.m_unavailabilityPeriodDuration);
            scheduler::UnavailabilityPeriod period;
            period.m_identifier = base::stringtools::concat("UnavailabilityPeriod ", j);
            period.m_interval = base::Interval(begin, end);
            resource.m_unavailabilityPeriods.push_back(std::move(period));
        }
    }

    // Needed before the batch families and jobs, whose operations choose their contributions among
    // this many targets.
    m_nmbTargets = drawCount(configuration.m_nmbTargets);
    scheduler::TargetDemand& targetDemand = scenario.m_targetDemand;
    targetDemand.m_alpha = getRandomNumber(configuration.m_targetAlpha);
    double weightSum = 0.0;
    for (unsigned i = 0; i < m_nmbTargets; ++i) {
        checkStop();
        scheduler::Target target;
        target.m_identifier = base::stringtools::concat("Target ", i + 1);
        target.m_requestedVolume = getRandomNumber(configuration.m_targetRequestedVolume);
        // The lower end of 1.0 keeps the sum of the weights above zero as soon as there is a
        // target, so the division below is defined.
        target.m_weight = getRandomNumber(Configuration::Range<double>{1.0, 5.0});
        target.m_initialVolume = 0.0;
        weightSum += target.m_weight;
        targetDemand.m_targets.push_back(std::move(target));
    }
    for (scheduler::Target& target : targetDemand.m_targets) {
        // Scales the weights to a sum of 1, up to rounding: 2.0 and 3.0 become 0.4 and 0.6. This
        // needs a second loop because the sum is known only after the last target.
        target.m_weight /= weightSum;
    }

    scenario.m_setupFamilies.resize(m_nmbSetupFamilies);
    for (unsigned f = 0; f < m_nmbSetupFamilies; ++f) {
        scheduler::SetupFamily& family = scenario.m_setupFamilies[f];
        family.m_identifier = base::stringtools::concat("Setup Family ", f);
        // Fills a full row for each family, its own entry included, so 3 families give 9
        // constraints. The entry for staying in the same family takes its duration from a range of
        // its own.
        for (unsigned j = 0; j < m_nmbSetupFamilies; ++j) {
            checkStop();
            base::Duration const duration =
                drawDuration(j == f ? configuration.m_setupDurationBetweenSameFamily : configuration.m_setupDuration);
            family.m_setupConstraints.emplace_back(j, duration);
        }
    }

    unsigned const nmbBatchFamilies = drawCount(configuration.m_nmbBatchFamilies);
    for (unsigned b = 0; b < nmbBatchFamilies; ++b) {
        checkStop();
        scheduler::BatchFamily family;
        family.m_identifier = base::stringtools::concat("Family ", b + 1);
        family.m_maxNmbItemsPerBatch = drawCount(configuration.m_maxNmbItemsPerBatch);
        family.m_maxNmbJobsPerBatch = drawCount(configuration.m_maxNmbJobsPerBatch);
        scenario.m_batchFamilies.push_back(std::move(family));
        // Generated once per family and copied into each job that picks the family, so that
        // operations of different jobs in one batch family agree in durations and resource
        // demands.
        std::vector<scheduler::Operation> chain = generateOperationChain();
        for (scheduler::Operation& operation : chain) {
            // Set on the stored chain, so the copies in the jobs carry their batch family without
            // further work.
            operation.m_batchFamilyIndex = b;
        }
        m_batchFamilyOperationChains.push_back(std::move(chain));
    }

    unsigned const nmbJobs = drawCount(configuration.m_nmbJobs);
    for (unsigned i = 0; i < nmbJobs; ++i) {
        checkStop();
        scenario.m_jobs.push_back(generateJob());
    }
    for (unsigned i = 0; i < nmbJobs; ++i) {
        checkStop();
        scenario.m_jobs[i].m_identifier = base::stringtools::concat("Job ", i + 1);
    }
    return request;
}

scheduler::Job RandomRequestGenerator::generateJob() {
    Configuration const& configuration = m_configuration;
    // Drawn anew for each job and before its first operation, because generateOperation copies
    // this member when contributions are uniform within a job. It is drawn even when they are not,
    // and so uses up random numbers either way.
    m_jobTargetContributions = generateTargetContributions();

    scheduler::Job job;
    job.m_weight = getRandomNumber(configuration.m_jobWeight);
    job.m_nmbItems = drawCount(configuration.m_jobNmbItems);
    job.m_initiationDate = drawPointInTime(configuration.m_jobInitiationDate);
    // The configured release date is a distance from the initiation date: an initiation at 30 and
    // a draw of 45 release the job at 75.
    job.m_releaseDate = job.m_initiationDate + drawDuration(configuration.m_jobReleaseDate);

    importer::OperationAppender appender(job.m_operations);
    appender.separate();
    // Collects the operation indices of the separators in route order, beginning with operation 0.
    // getTimeLags depends on this order.
    std::vector<unsigned> separators{0};
    unsigned const nmbStages = drawCount(configuration.m_nmbOperationChains);
    for (unsigned stage = 1; stage <= nmbStages; ++stage) {
        checkStop();
        unsigned const nmbChains = drawCount(configuration.m_nmbParallelOperationChains);
        // Refilled for each stage, so a batch family occurs at most once among the parallel chains
        // of one stage but may come back in a later one.
        std::vector<unsigned> familyCandidates =
            makeCandidates(static_cast<unsigned>(m_batchFamilyOperationChains.size()));
        for (unsigned c = 0; c < nmbChains; ++c) {
            checkStop();
            std::vector<scheduler::Operation> chain;
            if (shouldCreateBatch()) {
                // With batching enabled, assertValid demands at least as many families as the
                // largest number of parallel chains, so a checked configuration does not empty
                // this list.
                if (familyCandidates.empty()) {
                    base::raise<std::runtime_error>("RandomRequestGenerator: Internal error, no family found.");
                }
                std::size_t const position = pick(familyCandidates.size());
                unsigned const family = familyCandidates[position];
                familyCandidates.erase(familyCandidates.begin() + static_cast<std::ptrdiff_t>(position));
                // A copy, because the operations are moved out of the chain below and the family's
                // stored chain must stay intact for other jobs.
                chain = m_batchFamilyOperationChains[family];
            } else {
                chain = generateOperationChain();
            }
            // An empty chain opens nothing: it would leave the separator without its
            // successors.
            if (chain.empty()) {
                continue;
            }
            appender.initializeMovableComponent();
            for (scheduler::Operation& operation : chain) {
                appender.append(std::move(operation));
            }
        }
        // The size before separate() is the index that the new separator gets, so it has to be
        // read first.
        separators.push_back(appender.size());
        appender.separate();
        // Puts a second separator between two stages, one closing the stage and one opening the
        // next. Three stages then give 1 + 3 + 2 = 6 separators instead of 4. Any probability
        // above zero adds them; whether a lag is really created is drawn later in getTimeLags.
        if (configuration.m_timeLagProbability > 0.0 && stage < nmbStages) {
            separators.push_back(appender.size());
            appender.separate();
        }
    }

    if (configuration.m_addDueDates) {
        double const factor = getRandomNumber(configuration.m_dueDateFactor);
        // Can be computed only now that all stages are appended. A release at 75, a shortest route
        // of 60 seconds and a factor of 1.25 give a due date of 150.
        job.m_dueDate = job.m_releaseDate + multiplyRounded(getRouteDuration(job), factor);
    }
    job.m_maximumTimeLags = getTimeLags(job, separators);
    return job;
}

std::vector<scheduler::Operation> RandomRequestGenerator::generateOperationChain() const {
    unsigned const length = drawCount(m_configuration.m_operationChainLength);
    std::vector<scheduler::Operation> chain;
    for (unsigned i = 0; i < length; ++i) {
        checkStop();
        chain.push_back(generateOperation());
    }
    // Acquiring needs two different operations, the first to take the resource and the last to
    // give it back, so a chain of length 1 is left as it is.
    if (length > 1 && m_nmbResources > 0 && m_configuration.m_acquireResources) {
        std::vector<scheduler::ResourceDemand>& first = chain.front().m_resources;
        // Without a demand of its own the first operation gets one for a random resource;
        // otherwise its first demand is turned into the acquiring one, which avoids naming a
        // resource twice.
        if (first.empty()) {
            unsigned const resource = static_cast<unsigned>(
                getRandomNumber(Configuration::Range<int>{0, static_cast<int>(m_nmbResources) - 1}));
            first.emplace_back(resource, true);
        } else {
            first.front().m_acquire = true;
        }
        unsigned const resource = first.front().m_resourceIndex;
        // The release: a last operation that demands the resource already, with a
        // setup family or without, releases it; a second demand would be a duplicate.
        std::vector<scheduler::ResourceDemand>& last = chain.back().m_resources;
        if (!scheduler::contains(last, resource)) {
            last.emplace_back(resource, false);
        }
    }
    return chain;
}

scheduler::Operation RandomRequestGenerator::generateOperation() const {
    scheduler::Operation operation;
    operation.m_processingDuration = drawDuration(m_configuration.m_processingDuration);
    // Demands are drawn without repetition, so an operation names a resource at most once.
    // assertValid keeps the largest demand count within the smallest number of resources, so the
    // list lasts.
    std::vector<unsigned> resources = makeCandidates(m_nmbResources);
    unsigned const nmbDemands = drawCount(m_configuration.m_nmbResourcesPerOperation);
    while (operation.m_resources.size() < nmbDemands) {
        checkStop();
        std::size_t const position = pick(resources.size());
        scheduler::ResourceDemand& demand = operation.m_resources.emplace_back(resources[position], false);
        demand.m_setupFamilyIndex = getSetupFamily();
        // The index was already read above; the call only removes it from the candidates.
        takeUnordered(resources, position);
    }
    operation.m_targetContributions = m_configuration.m_targetContributionUniformForSameJob
                                          ? m_jobTargetContributions
                                          : generateTargetContributions();
    operation.m_score = getRandomNumber(m_configuration.m_operationScore);
    return operation;
}

std::vector<scheduler::TargetContribution> RandomRequestGenerator::generateTargetContributions() const {
    std::vector<unsigned> targets = makeCandidates(m_nmbTargets);
    unsigned const nmbContributions = drawCount(m_configuration.m_nmbTargetsPerOperation);
    std::vector<scheduler::TargetContribution> contributions;
    // The targets of one operation are distinct. A drawn count above m_nmbTargets ends in pick
    // raising on the emptied list.
    while (contributions.size() < nmbContributions) {
        checkStop();
        std::size_t const position = pick(targets.size());
        double const volume = getRandomNumber(m_configuration.m_volumePerTargetContribution);
        contributions.emplace_back(takeUnordered(targets, position), volume);
    }
    return contributions;
}

boost::optional<unsigned> RandomRequestGenerator::getSetupFamily() const {
    // The decision costs one draw, and a family is drawn only if it is positive. With no setup
    // families at all, a positive decision raises, since the range would run from 0 to -1.
    if (!decide(m_configuration.m_setupProbability)) {
        return boost::none;
    }
    return static_cast<unsigned>(
        getRandomNumber(Configuration::Range<int>{0, static_cast<int>(m_nmbSetupFamilies) - 1}));
}

bool RandomRequestGenerator::shouldCreateBatch() const { return decide(m_configuration.m_batchingProbability); }

bool RandomRequestGenerator::shouldAddTimeLag() const { return decide(m_configuration.m_timeLagProbability); }

int RandomRequestGenerator::getRandomNumber(RandomRequestGeneratorConfiguration::Range<int> const& a_range) const {
    if (a_range.m_max < a_range.m_min) {
        raiseReversed();
    }
    // Rejects negative dates as well as counts that asSigned turned negative, since both are drawn
    // through this overload.
    if (a_range.m_min < 0) {
        base::raise<std::runtime_error>("RandomRequestGenerator: Minimum must not be negative.");
    }
    if (a_range.m_min == a_range.m_max) {
        return a_range.m_min;
    }
    boost::random::uniform_int_distribution<int> distribution(a_range.m_min, a_range.m_max);
    return distribution(*m_randomNumberGenerator);
}

double RandomRequestGenerator::getRandomNumber(
    RandomRequestGeneratorConfiguration::Range<double> const& a_range) const {
    // Negative ends are accepted here, unlike in the whole-number overload; the default target
    // alpha runs from -5.0 to 5.0.
    if (a_range.m_min > a_range.m_max) {
        raiseReversed();
    }
    if (a_range.m_min == a_range.m_max) {
        return a_range.m_min;
    }
    boost::random::uniform_real_distribution<double> distribution(a_range.m_min, a_range.m_max);
    return distribution(*m_randomNumberGenerator);
}

std::vector<scheduler::MaximumTimeLag> RandomRequestGenerator::getTimeLags(
    scheduler::Job const& a_job, std::vector<unsigned> const& a_separators) const {
    std::vector<scheduler::MaximumTimeLag> timeLags;
    // Returns before any draw, so a job without time lags takes nothing from the random sequence
    // here.
    if (!(m_configuration.m_timeLagProbability > 0.0)) {
        return timeLags;
    }
    std::vector<unsigned> const path = getShortestRoute(a_job.m_operations);
    base::Duration const offset = drawDuration(m_configuration.m_timeLagOffset);

    // reference[i + 1] belongs to separator i; reference[0] to the date-based start.
    std::size_t const nmbSeparators = a_separators.size();
    std::vector<base::Duration> reference(nmbSeparators + 1);
    if (nmbSeparators <= 1) {
        return timeLags;
    }
    // The date-based start lies this offset before the release date, which puts separator 0 at the
    // offset on the reference scale.
    reference[1] = offset;

    std::size_t position = 0;
    // Separator k gets reference[k + 1], the time at which the shortest route reaches it. The
    // position in the path carries on from one separator to the next, so the route is walked once
    // in total.
    for (std::size_t k = 1; k < nmbSeparators; ++k) {
        checkStop();
        unsigned const end = a_separators[k];
        base::Duration sum = reference[k];
        while (position < path.size() && path[position] != end) {
            sum += a_job.m_operations[path[position]].m_processingDuration;
            ++position;
        }
        // Holds only if each separator lies on the shortest route and they are given in route
        // order; a misplaced one would run the walk past the end.
        BASE_ASSERT(position < path.size());
        reference[k + 1] = sum;
        // A stretch without duration, as between two adjacent separators, still moves the
        // reference on by a drawn offset. Without it, a lag across such a stretch could get a base
        // of zero and so a maximum of zero.
        if (reference[k + 1] == reference[k]) {
            reference[k + 1] += drawDuration(m_configuration.m_timeLagOffset);
        }
        if (!shouldAddTimeLag()) {
            continue;
        }
        // There are k possible starts, so the drawn number is capped at k: for k = 1 only the
        // date-based start exists, and a draw of 2 yields one lag. Each start is used at most once
        // per end.
        unsigned const nmbTimeLags =
            std::min<unsigned>(drawCount(m_configuration.m_timeLagsNmbPerOperation), static_cast<unsigned>(k));
        std::vector<unsigned> starts = makeCandidates(static_cast<unsigned>(k));
        for (unsigned i = 0; i < nmbTimeLags; ++i) {
            checkStop();
            scheduler::MaximumTimeLag timeLag;
            timeLag.m_endOperationIndex = scheduler::INVALID_INDEX;
            timeLag.m_violationCost = getRandomNumber(m_configuration.m_timeLagViolationCost);
            std::size_t const startPosition = pick(starts.size());
            unsigned const start = starts[startPosition];
            starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(startPosition));
            // Start 0 is the date-based one, and start s above 0 stands for separator s - 1,
            // matching the shift by one in reference.
            if (start == 0) {
                timeLag.m_startDate = a_job.m_releaseDate - offset;
            } else {
                timeLag.m_startOperationIndex = a_separators[start - 1];
            }
            timeLag.m_endOperationIndex = end;
            // With references 0, 15, 35, 47, 72 and k = 3, start 2 gives a base of 72 - 35 = 37. A
            // maximum factor of 1.5 yields 55 and an ultimate factor of 0.5 adds 18, so the
            // ultimate duration is 73. As factors are not negative, the ultimate duration does not
            // fall below the maximum.
            base::Duration const base = reference[k + 1] - reference[start];
            timeLag.m_maximumDuration =
                multiplyTruncated(base, getRandomNumber(m_configuration.m_timeLagMaximumFactor));
            timeLag.m_ultimateDuration =
                timeLag.m_maximumDuration +
                multiplyTruncated(base, getRandomNumber(m_configuration.m_timeLagUltimateFactor));
            timeLags.push_back(std::move(timeLag));
        }
    }
    return timeLags;
}

unsigned RandomRequestGenerator::drawCount(
    RandomRequestGeneratorConfiguration::Range<unsigned int> const& a_range) const {
    return static_cast<unsigned>(getRandomNumber(asSigned(a_range)));
}

base::Duration RandomRequestGenerator::drawDuration(
    RandomRequestGeneratorConfiguration::Range<base::Duration> const& a_range) const {
    // Two infinite ends are equal and come back without a draw, which is how the default horizon
    // stays infinite.
    return base::Duration(
        getRandomNumber(Configuration::Range<int>{a_range.m_min.getSeconds(), a_range.m_max.getSeconds()}));
}

base::PointInTime RandomRequestGenerator::drawPointInTime(
    RandomRequestGeneratorConfiguration::Range<base::PointInTime> const& a_range) const {
    return base::PointInTime(
        getRandomNumber(Configuration::Range<int>{a_range.m_min.getSeconds(), a_range.m_max.getSeconds()}));
}

void RandomRequestGenerator::checkStop() const {
    // An empty function counts as permission to go on; calling it would throw
    // std::bad_function_call.
    if (m_shouldContinue && !m_shouldContinue()) {
        throw GenerationStopped();
    }
}

bool RandomRequestGenerator::decide(double a_probability) const {
    boost::random::uniform_real_distribution<double> distribution(0.0, 1.0);
    // The draw lies in [0, 1), so probability 0 gives false and probability 1 gives true. Both
    // still use up a draw, unlike a range with equal ends.
    return distribution(*m_randomNumberGenerator) < a_probability;
}

std::size_t RandomRequestGenerator::pick(std::size_t a_nmbCandidates) const {
    if (a_nmbCandidates == 0) {
        raiseReversed();
    }
    // Takes no draw, just as getRandomNumber would for the range from 0 to 0.
    if (a_nmbCandidates == 1) {
        return 0;
    }
    return static_cast<std::size_t>(
        getRandomNumber(Configuration::Range<int>{0, static_cast<int>(a_nmbCandidates) - 1}));
}

}  // namespace generator
