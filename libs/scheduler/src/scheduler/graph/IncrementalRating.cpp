/*
 * Rates a schedule graph by difference: job, node and time lag terms are stored beside their sums,
 * and a rating replaces the terms marked as changed. resize has to come first, since it sizes the
 * index sets that the note calls write to, and it leaves all terms to be built by the next rating.
 * rate and getEarliestSums both go through syncEarliest, which updates the jobs and then the terms
 * over the earliest start dates; rate adds the latest start dates where it needs them. beginTrial
 * and undoTrial bracket a tentative change and put the job terms back. An exception during a
 * rating invalidates all terms.
 */
#include "scheduler/graph/IncrementalRating.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/graph/IndicatorCalculator.h"
#include "scheduler/preprocessing/Preprocessor.h"

namespace scheduler {

namespace {

// Lies below any 32-bit lateness, so in the max-tree a job without a due date, or an unused leaf,
// cannot win against a job that has one.
constexpr std::int64_t noLateness = std::numeric_limits<std::int64_t>::min();

}  // namespace

// ---------------------------------------------------------------------------
// Terms over one set of start dates

long double IncrementalRating::DateTerms::computeOverlap(ConjunctiveGraph const& a_cg,
                                                         std::vector<base::PointInTime> const& a_dates,
                                                         unsigned a_node) {
    // An unscheduled node counts as share 0, so scheduling it or taking it out shows up in update
    // as an ordinary change of its share.
    if (a_cg.isArtificial(a_node) || !a_cg.isScheduled(a_node)) {
        return 0.0L;
    }
    return IndicatorCalculator::computeHorizonShare(a_dates[a_node], a_cg.getProcessingDuration(a_node),
                                                    a_cg.getSchedulingHorizon());
}

// With either end unscheduled the result is the default Lag, zero and not violated, so taking out
// an operation removes its time lags' terms by the usual difference.
IncrementalRating::DateTerms::Lag IncrementalRating::DateTerms::computeLag(
    ConjunctiveGraph const& a_cg, std::vector<base::PointInTime> const& a_dates, unsigned a_lag) {
    PrecomputedMaxTimeLag const& lag = a_cg.getMaxTimeLags()[a_lag];
    if (!a_cg.isScheduled(lag.m_startNodeIndex) || !a_cg.isScheduled(lag.m_endNodeIndex)) {
        return Lag();
    }
    base::Duration const duration = lag.computeDuration(a_dates);
    return Lag{lag.computeViolationSeverity(duration), lag.computeViolationExceedance(duration),
               lag.isViolated(duration)};
}

// Puts the node's score and volume terms in (a_sign 1) or takes them out (-1). The terms are
// computed again from a_overlap, so taking out needs the very share that was put in; another share
// would leave a remainder in the exact sums.
void IncrementalRating::DateTerms::add(ConjunctiveGraph const& a_cg, unsigned a_node, long double a_overlap,
                                       int a_sign) {
    // Each term as a fresh rating computes it.
    if (a_cg.hasScores()) {
        m_score.add(static_cast<double>(a_cg.getNodeData(a_node).m_score * a_overlap), a_sign);
    }
    for (TargetContribution const& contribution : a_cg.getTargetContributions(a_node)) {
        m_volumes[contribution.m_targetIndex].add(static_cast<double>(a_overlap * contribution.m_volume), a_sign);
    }
}

void IncrementalRating::DateTerms::add(Lag const& a_lag, int a_sign) {
    // The count moves with the sums: replacing a violated lag by one that holds gives -1 and then
    // 0.
    m_nmbViolations += a_lag.m_violated ? a_sign : 0;
    m_severity.add(a_lag.m_severity, a_sign);
    m_exceedance.add(a_lag.m_exceedance, a_sign);
}

void IncrementalRating::DateTerms::initialize(ConjunctiveGraph const& a_cg,
                                              std::vector<base::PointInTime> const& a_dates) {
    unsigned const nmbNodes = a_cg.getNmbNodes();
    bool const withOverlaps = a_cg.hasScores() || a_cg.hasTargets();
    // An empty vector records that neither scores nor targets exist; update tests this to skip the
    // node shares.
    m_overlaps.assign(withOverlaps ? nmbNodes : 0, 0.0L);
    m_score.clear();
    m_volumes.assign(a_cg.getTargets().size(), ExactSum());
    if (withOverlaps) {
        // The first and last node keep share 0: with 5 nodes the loop rates 1, 2 and 3. Writing
        // node + 1 < nmbNodes avoids the unsigned wrap of nmbNodes - 1 at zero nodes.
        for (unsigned node = 1; node + 1 < nmbNodes; ++node) {
            m_overlaps[node] = computeOverlap(a_cg, a_dates, node);
            add(a_cg, node, m_overlaps[node], 1);
        }
    }
    auto const nmbLags = static_cast<unsigned>(a_cg.getMaxTimeLags().size());
    m_lags.assign(nmbLags, Lag());
    m_nmbViolations = 0;
    m_severity.clear();
    m_exceedance.clear();
    for (unsigned lag = 0; lag < nmbLags; ++lag) {
        m_lags[lag] = computeLag(a_cg, a_dates, lag);
        add(m_lags[lag], 1);
    }
    // Besides setting the size, this drops marks left behind if an earlier update ended in an
    // exception.
    m_dirtyLags.resize(nmbLags);
    // Set last, so that an exception above leaves the terms invalid and the next sync starts over.
    m_valid = true;
}

// a_changes must hold the nodes whose date or scheduled state changed since these terms were last
// synced, because a node left out keeps its old terms. Time lags are gathered first and rated
// after the node loop.
void IncrementalRating::DateTerms::update(ConjunctiveGraph const& a_cg,
                                          std::vector<base::PointInTime> const& a_dates, IndexSet const& a_changes) {
    Preprocessor const& preprocessor = a_cg.getPreprocessor();
    for (unsigned const node : a_changes.getIndices()) {
        if (!m_overlaps.empty() && !a_cg.isArtificial(node)) {
            long double const overlap = computeOverlap(a_cg, a_dates, node);
            if (overlap != m_overlaps[node]) {
                // The old terms are taken out using the stored share, so m_overlaps may be
                // overwritten only after this call.
                add(a_cg, node, m_overlaps[node], -1);
                add(a_cg, node, overlap, 1);
                m_overlaps[node] = overlap;
            }
        }
        // A time lag is reached from both of its end nodes; the set makes sure it is rated once
        // even if both moved.
        for (unsigned const lag : preprocessor.getMaxTimeLagsAt(node)) {
            m_dirtyLags.insert(lag);
        }
    }
    for (unsigned const index : m_dirtyLags.getIndices()) {
        Lag const lag = computeLag(a_cg, a_dates, index);
        Lag& old = m_lags[index];
        if (lag.m_violated != old.m_violated || lag.m_severity != old.m_severity ||
            lag.m_exceedance != old.m_exceedance) {
            add(old, -1);
            add(lag, 1);
            old = lag;
        }
    }
    m_dirtyLags.clear();
}

// Rounds the exact volume sums to doubles in a reused buffer and leaves the blending to
// IndicatorCalculator, so both ways of rating share one formula.
double IncrementalRating::DateTerms::getTargetSatisfaction(ConjunctiveGraph const& a_cg) {
    m_volumeScratch.resize(m_volumes.size());
    for (std::size_t target = 0; target < m_volumes.size(); ++target) {
        m_volumeScratch[target] = m_volumes[target].get();
    }
    return IndicatorCalculator::computeTargetSatisfactionIndicator(a_cg, m_volumeScratch);
}

// ---------------------------------------------------------------------------
// Jobs

IncrementalRating::Job IncrementalRating::rateJob(ConjunctiveGraph const& a_cg, unsigned a_job,
                                                  base::PointInTime a_completionTime, std::int64_t& a_lateness) {
    PrecomputedJobData const& jobData = a_cg.getJobData(a_job);
    base::PointInTime const completionTime = a_completionTime;
    double const weight = jobData.m_weight;
    Job job;
    job.m_weightedCompletion = weight * completionTime.getSeconds();
    a_lateness = noLateness;
    if (jobData.m_hasDueDate) {
        // Subtracting in 64 bits cannot overflow; the range check that follows is needed because
        // the maximum lateness is reported as a 32-bit value.
        std::int64_t const lateness =
            std::int64_t{completionTime.getSeconds()} - std::int64_t{jobData.m_dueDate.getSeconds()};
        if (lateness < std::numeric_limits<std::int32_t>::min() || lateness > std::numeric_limits<std::int32_t>::max()) {
            base::PointInTime::raiseOverflow();
        }
        a_lateness = lateness;
        // An early job has negative lateness, which counts for the maximum but not for the
        // tardiness. With weight 2 and completion at 100, a due date of 70 gives lateness 30 and
        // tardiness 60, while 130 gives -30 and 0.
        if (lateness > 0) {
            job.m_tardiness = weight * static_cast<double>(lateness);
        }
    }
    base::Duration const routeDuration = jobData.m_theoreticalRouteDuration;
    // Guards the division. A job with zero route duration keeps ratio 0, and initializeJobs leaves
    // its weight out of m_weightSum to match. Otherwise weight 2, a flow time of 60 and a route of
    // 30 give 2 * 60 / 30 = 4.
    if (routeDuration != base::Duration()) {
        base::Duration const flowTime = completionTime - jobData.m_initiationDate;
        job.m_ratio = weight * flowTime.getSeconds() / routeDuration.getSeconds();
    }
    return job;
}

void IncrementalRating::add(Job const& a_job, int a_sign) {
    m_weightedCompletion.add(a_job.m_weightedCompletion, a_sign);
    m_tardiness.add(a_job.m_tardiness, a_sign);
    m_ratio.add(a_job.m_ratio, a_sign);
}

// Writes the job's leaf and recomputes the maxima on the path to the root, entry 1; the children
// of entry i are 2i and 2i + 1. With m_firstLeaf 4, job 2 sits at entry 6 and the loop visits 3
// and 1. The tree must not be empty.
void IncrementalRating::setLateness(unsigned a_job, std::int64_t a_lateness) {
    unsigned entry = m_firstLeaf + a_job;
    m_latenessTree[entry] = a_lateness;
    for (entry /= 2; entry >= 1; entry /= 2) {
        m_latenessTree[entry] = std::max(m_latenessTree[2 * entry], m_latenessTree[2 * entry + 1]);
    }
}

// Rates all jobs afresh. m_weightSum depends on job data and not on dates, so it is built here and
// updateJobs leaves it alone.
void IncrementalRating::initializeJobs(ConjunctiveGraph const& a_cg) {
    unsigned const nmbJobs = a_cg.getNmbJobs();
    m_jobs.assign(nmbJobs, Job());
    m_weightedCompletion.clear();
    m_tardiness.clear();
    m_ratio.clear();
    m_weightSum = 0.0L;
    // Without due dates the tree stays empty, which the other methods test before touching it.
    // Otherwise entry 0 is unused and leaves beyond the last job keep noLateness.
    m_latenessTree.assign(a_cg.hasDueDates() ? 2 * m_firstLeaf : 0, noLateness);
    for (unsigned job = 0; job < nmbJobs; ++job) {
        std::int64_t lateness = noLateness;
        m_jobs[job] = rateJob(a_cg, job, a_cg.getJobCompletionTime(job), lateness);
        add(m_jobs[job], 1);
        if (!m_latenessTree.empty()) {
            m_latenessTree[m_firstLeaf + job] = lateness;
        }
        if (a_cg.getJobData(job).m_theoreticalRouteDuration != base::Duration()) {
            m_weightSum += a_cg.getJobData(job).m_weight;
        }
    }
    // Fills the inner entries from the bottom up, one visit per entry, instead of walking to the
    // root for each job. With a single leaf the loop does not run, since that leaf is the root.
    for (unsigned entry = m_firstLeaf - 1; entry >= 1 && !m_latenessTree.empty(); --entry) {
        m_latenessTree[entry] = std::max(m_latenessTree[2 * entry], m_latenessTree[2 * entry + 1]);
    }
    m_dirtyJobs.clear();
    m_jobsValid = true;
    // A full rating inside a trial saves no old terms per job, so undoTrial has to discard
    // everything.
    m_trialRatedAll = m_inTrial;
}

void IncrementalRating::updateJobs(ConjunctiveGraph const& a_cg) {
    std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
    auto const finalEdges = a_cg.getIncomingEdges(a_cg.getFinalNodeIndex());
    for (unsigned const index : m_dirtyJobs.getIndices()) {
        std::int64_t lateness = noLateness;
        // The incoming edges of the final node are indexed by job. The start of the edge's source
        // plus the edge's duration is the job's completion time.
        auto const& finalEdge = finalEdges[index];
        Job const job = rateJob(a_cg, index, esd[finalEdge.m_oppositeNode] + finalEdge->getDuration(), lateness);
        Job& old = m_jobs[index];
        // Every job rated during a trial, changed or not: one that was
        // waiting to be rated may keep the value of an earlier trial.
        if (m_inTrial && !m_trialJobs.contains(index)) {
            m_trialJobs.insert(index);
            if (m_trialRestorable) {
                std::int64_t const oldLateness =
                    m_latenessTree.empty() ? noLateness : m_latenessTree[m_firstLeaf + index];
                // Saved at the job's first rating within the trial, before old is overwritten
                // below; a second rating finds the job in m_trialJobs and keeps this value.
                m_trialOldJobs[index] = TrialJob{old, oldLateness};
            }
        }
        // Only the terms that changed: the sums hold their terms exactly, so
        // taking out and adding back an equal term would change nothing.
        if (job.m_weightedCompletion != old.m_weightedCompletion) {
            m_weightedCompletion.add(old.m_weightedCompletion, -1);
            m_weightedCompletion.add(job.m_weightedCompletion, 1);
        }
        if (job.m_tardiness != old.m_tardiness) {
            m_tardiness.add(old.m_tardiness, -1);
            m_tardiness.add(job.m_tardiness, 1);
        }
        if (job.m_ratio != old.m_ratio) {
            m_ratio.add(old.m_ratio, -1);
            m_ratio.add(job.m_ratio, 1);
        }
        // Comparing with the leaf first saves the walk to the root when the lateness is unchanged.
        if (!m_latenessTree.empty() && m_latenessTree[m_firstLeaf + index] != lateness) {
            setLateness(index, lateness);
        }
        old = job;
    }
    m_dirtyJobs.clear();
}

// ---------------------------------------------------------------------------
// Rating

void IncrementalRating::beginTrial(bool a_undoable) {
    m_trialJobs.clear();
    m_trialRatedAll = false;
    m_inTrial = a_undoable;
    // Copies are worth taking only if they describe the graph as it is now: with jobs still
    // waiting to be rated, the sums would be out of date and putting them back would be wrong.
    m_trialRestorable = a_undoable && m_jobsValid && m_dirtyJobs.empty();
    if (m_trialRestorable) {
        m_trialWeightedCompletion = m_weightedCompletion;
        m_trialTardiness = m_tardiness;
        m_trialRatio = m_ratio;
        // Entries from earlier trials may remain; undoTrial reads just those listed in
        // m_trialJobs, which this trial has written.
        m_trialOldJobs.resize(m_jobs.size());
    }
}

void IncrementalRating::undoTrial() {
    // Undoes the job terms in one of three ways: discard all after a full rating, put back the
    // copies, or mark the trial's jobs for another rating. Node and time lag terms are not handled
    // here; they follow from the noted date changes.
    if (m_trialRatedAll) {
        m_jobsValid = false;
    } else if (m_trialRestorable) {
        // The graph and its dates are back as when the trial began, and the
        // job terms were up to date then. The sums hold their terms exactly,
        // so the copies equal what taking out and adding back the trial's
        // terms would leave.
        m_weightedCompletion = m_trialWeightedCompletion;
        m_tardiness = m_trialTardiness;
        m_ratio = m_trialRatio;
        for (unsigned const job : m_trialJobs.getIndices()) {
            TrialJob const& old = m_trialOldJobs[job];
            m_jobs[job] = old.m_job;
            if (!m_latenessTree.empty() && m_latenessTree[m_firstLeaf + job] != old.m_lateness) {
                setLateness(job, old.m_lateness);
            }
        }
        // No job was waiting when the trial began, so any mark made since then belongs to edits
        // that are now undone.
        m_dirtyJobs.clear();
        endTrial();
        return;
    }
    // These jobs still hold trial values. Jobs that were noted but not rated are in m_dirtyJobs
    // already.
    for (unsigned const job : m_trialJobs.getIndices()) {
        m_dirtyJobs.insert(job);
    }
    endTrial();
}

void IncrementalRating::resize(ConjunctiveGraph const& a_cg) {
    unsigned const nmbNodes = a_cg.getNmbNodes();
    unsigned const nmbJobs = a_cg.getNmbJobs();
    m_tracksNodes = a_cg.hasScores() || a_cg.hasTargets() || !a_cg.getMaxTimeLags().empty();
    m_earliestChanges.resize(nmbNodes);
    m_latestChanges.resize(nmbNodes);
    m_dirtyJobs.resize(nmbJobs);
    m_trialJobs.resize(nmbJobs);
    m_firstLeaf = 1;
    // Rounds up to a power of two so that all leaves lie on one level: 5 jobs give 8, 4 give 4,
    // and 0 or 1 give 1.
    while (m_firstLeaf < nmbJobs) {
        m_firstLeaf *= 2;
    }
    invalidate();
}

// Clears the flags and leaves the stored terms in place; the next initialization overwrites them
// without reading the change sets.
void IncrementalRating::invalidate() {
    m_jobsValid = false;
    m_earliestTerms.m_valid = false;
    m_latestTerms.m_valid = false;
}

// Leaves a_changes filled, because syncEarliest still reads the set afterwards. The caller clears
// it.
void IncrementalRating::sync(ConjunctiveGraph const& a_cg, DateTerms& a_terms,
                             std::vector<base::PointInTime> const& a_dates, IndexSet const& a_changes) {
    if (a_terms.m_valid) {
        a_terms.update(a_cg, a_dates, a_changes);
    } else {
        a_terms.initialize(a_cg, a_dates);
    }
}

void IncrementalRating::syncEarliest(ConjunctiveGraph const& a_cg, bool a_withTerms) {
    if (m_jobsValid) {
        updateJobs(a_cg);
    } else {
        initializeJobs(a_cg);
    }
    std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
    // Kept up to date once rated, since the changes are dropped below.
    if (a_withTerms || m_earliestTerms.m_valid) {
        sync(a_cg, m_earliestTerms, esd, m_earliestChanges);
    }
    // A node at an infinite date has an infinite latest start date, whether
    // it is scheduled or not: the latest start dates show no change where it
    // was scheduled or taken out, yet whether its time lags are rated did.
    for (unsigned const node : m_earliestChanges.getIndices()) {
        if (esd[node].isInfinite()) {
            m_latestChanges.insert(node);
        }
    }
    // Dropping the changes is harmless even if the date terms were not synced: they are invalid
    // then, and their first use builds them from all nodes.
    m_earliestChanges.clear();
}

IncrementalRating::EarliestSums IncrementalRating::getEarliestSums(ConjunctiveGraph const& a_cg) {
    try {
        syncEarliest(a_cg, true);
    } catch (...) {
        // The exception may have struck between taking out an old term and adding the new one, so
        // the sums can no longer be relied on for differences.
        invalidate();
        throw;
    }
    EarliestSums sums;
    sums.m_weightedCompletion = m_weightedCompletion.get();
    sums.m_tardiness = m_tardiness.get();
    sums.m_ratio = m_ratio.get();
    sums.m_weightSum = static_cast<double>(m_weightSum);
    // The root holds the maximum. Without due dates the caller gets noLateness here, whereas rate
    // reports 0.
    sums.m_maximumLateness = m_latenessTree.empty() ? noLateness : m_latenessTree[1];
    sums.m_score = m_earliestTerms.m_score.get();
    // The result points into this buffer, which getTargetSatisfaction also fills, so a later call
    // of rate can overwrite it too.
    std::vector<double>& volumes = m_earliestTerms.m_volumeScratch;
    volumes.resize(m_earliestTerms.m_volumes.size());
    for (std::size_t target = 0; target < volumes.size(); ++target) {
        volumes[target] = m_earliestTerms.m_volumes[target].get();
    }
    sums.m_volumes = &volumes;
    return sums;
}

Indicators IncrementalRating::rate(ConjunctiveGraph const& a_cg, bool a_earliest) {
    try {
        std::vector<base::PointInTime> const& esd = a_cg.getEarliestStartDates();
        bool const hasLags = !a_cg.getMaxTimeLags().empty();
        // The dates rated: the latest start dates only where time lags make them differ.
        bool const useEarliest = a_earliest || !hasLags;
        // Targets follow a_earliest alone, while scores also use the earliest dates when there are
        // no time lags. With scores and targets, no lags and a_earliest false, both flags are
        // true: scores come from the earliest terms and targets from the latest.
        bool const needEarliest = (useEarliest && (hasLags || a_cg.hasScores())) || (a_earliest && a_cg.hasTargets());
        bool const needLatest = !useEarliest || (!a_earliest && a_cg.hasTargets());
        // Fetched before the sync below, since computing these dates is what notes their changes
        // in m_latestChanges.
        std::vector<base::PointInTime> const* const lsd = needLatest ? &a_cg.getLatestStartDates() : nullptr;

        // Has to run before the latest terms are synced, because it passes nodes at infinite dates
        // on to m_latestChanges.
        syncEarliest(a_cg, needEarliest);
        if (needLatest) {
            sync(a_cg, m_latestTerms, *lsd, m_latestChanges);
            m_latestChanges.clear();
        }

        Indicators indicators;
        indicators.m_totalWeightedCompletionTime = m_weightedCompletion.get();
        indicators.m_totalWeightedTardiness = m_tardiness.get();
        indicators.m_maximumLateness = 0;
        if (a_cg.hasDueDates()) {
            std::int64_t const largest = m_latenessTree.empty() ? noLateness : m_latenessTree[1];
            // Raises noLateness to the smallest 32-bit value before the cast, which could not
            // represent it. This is also the value computeIndicators starts from.
            indicators.m_maximumLateness = static_cast<std::int32_t>(
                std::max<std::int64_t>(largest, std::numeric_limits<std::int32_t>::min()));
        }
        DateTerms const& terms = useEarliest ? m_earliestTerms : m_latestTerms;
        indicators.m_makespan = (useEarliest ? esd : *lsd)[a_cg.getFinalNodeIndex()];
        // With no job that has a route duration the ratio is 1, and the division by zero is
        // avoided.
        indicators.m_weightedWaitingRatio =
            m_weightSum > 0.0L ? static_cast<double>(m_ratio.get() / m_weightSum) : 1.0;
        indicators.m_nmbTimeLagViolations = 0;
        indicators.m_timeLagViolationSeverity = 0.0;
        indicators.m_timeLagViolationExceedance = 0.0;
        // Without time lags the chosen terms may not have been synced at all, so their fields are
        // read only under this condition.
        if (hasLags) {
            indicators.m_nmbTimeLagViolations = static_cast<std::uint32_t>(terms.m_nmbViolations);
            indicators.m_timeLagViolationSeverity = terms.m_severity.get();
            indicators.m_timeLagViolationExceedance = terms.m_exceedance.get();
        }
        indicators.m_totalScore = a_cg.hasScores() ? terms.m_score.get() : 0.0;
        indicators.m_overallTargetSatisfaction = 0.0;
        if (a_cg.hasTargets()) {
            // Chosen by a_earliest and not through terms, which can refer to the earliest dates
            // although the latest are wanted here.
            indicators.m_overallTargetSatisfaction =
                (a_earliest ? m_earliestTerms : m_latestTerms).getTargetSatisfaction(a_cg);
        }
        return indicators;
    } catch (...) {
        invalidate();
        throw;
    }
}

}  // namespace scheduler
