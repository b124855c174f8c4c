#pragma once

#include <cstdint>
#include <vector>

#include "base/time/PointInTime.h"
#include "scheduler/graph/ExactSum.h"
#include "scheduler/graph/IndexSet.h"
#include "scheduler/model/Indicators.h"

namespace scheduler {

class ConjunctiveGraph;

// The rating of a schedule graph kept as the terms of every job, node and
// maximum time lag together with their sums: after a change only the jobs,
// nodes and time lags whose dates changed are rated again, and the sums follow
// by difference. The sums hold their terms exactly (ExactSum), so a rating is
// a function of the schedule alone, whatever was rated before: it does not
// drift, and no choice depends on which trials were rated on the way.
class IncrementalRating {
public:
    void resize(ConjunctiveGraph const& a_cg);

    // Whether noteEarliestChange keeps the nodes.
    bool tracksNodes() const { return m_tracksNodes; }
    // The earliest start date of a_node changed, or its scheduled state (also
    // where its date stays infinite).
    void noteEarliestChange(unsigned a_node) {
        if (m_tracksNodes) {
            m_earliestChanges.insert(a_node);
        }
    }
    // The completion time of job a_job may have changed: its edge to the
    // final node was edited or that edge's source got another date. Only
    // these jobs are rated again.
    void noteCompletionChange(unsigned a_job) { m_dirtyJobs.insert(a_job); }
    // A trial change of the graph begins (a_undoable: its dates can be put
    // back): from now on the jobs rated are kept, so that undoing the trial
    // puts back their terms and the sums as they were, or, where the rating
    // was not up to date at the beginning, rates exactly those jobs again.
    void beginTrial(bool a_undoable);
    // The trial is kept.
    void endTrial() {
        m_trialJobs.clear();
        m_inTrial = false;
        m_trialRestorable = false;
    }
    // The trial's edits were undone and its dates put back.
    void undoTrial();
    // Where the latest start dates note the nodes whose date changed.
    IndexSet& getLatestChanges() { return m_latestChanges; }
    // Every term is rated afresh on the next call of rate.
    void invalidate();

    // The graph's computeIndicators(false, a_earliest).
    Indicators rate(ConjunctiveGraph const& a_cg, bool a_earliest);

    // One job's terms.
    struct Job {
        double m_weightedCompletion = 0.0;
        double m_tardiness = 0.0;
        double m_ratio = 0.0;
    };
    // The terms of job a_job completing at a_completionTime, as a fresh rating
    // computes them, and its lateness (the smallest value without a due date).
    static Job rateJob(ConjunctiveGraph const& a_cg, unsigned a_job, base::PointInTime a_completionTime,
                       std::int64_t& a_lateness);

    // The sums of the terms that the earliest start dates decide, as they are now.
    struct EarliestSums {
        double m_weightedCompletion = 0.0;
        double m_tardiness = 0.0;
        double m_ratio = 0.0;
        double m_weightSum = 0.0;
        std::int64_t m_maximumLateness = 0;
        double m_score = 0.0;
        // Scheduled volume per target; valid until the next call.
        std::vector<double> const* m_volumes = nullptr;
    };
    EarliestSums getEarliestSums(ConjunctiveGraph const& a_cg);

private:
    // The terms over one set of start dates: each node's share inside the
    // scheduling horizon (for its score and its target volumes) and each
    // time lag's violation.
    class DateTerms {
    public:
        struct Lag {
            double m_severity = 0.0;
            double m_exceedance = 0.0;
            bool m_violated = false;
        };

        bool m_valid = false;
        std::vector<long double> m_overlaps;
        std::vector<Lag> m_lags;
        ExactSum m_score;
        ExactSum m_severity;
        ExactSum m_exceedance;
        std::int64_t m_nmbViolations = 0;
        std::vector<ExactSum> m_volumes;
        IndexSet m_dirtyLags;
        std::vector<double> m_volumeScratch;

        void initialize(ConjunctiveGraph const& a_cg, std::vector<base::PointInTime> const& a_dates);
        void update(ConjunctiveGraph const& a_cg, std::vector<base::PointInTime> const& a_dates,
                        IndexSet const& a_changes);
        double getTargetSatisfaction(ConjunctiveGraph const& a_cg);

    private:
        static long double computeOverlap(ConjunctiveGraph const& a_cg, std::vector<base::PointInTime> const& a_dates,
                                          unsigned a_node);
        static Lag computeLag(ConjunctiveGraph const& a_cg, std::vector<base::PointInTime> const& a_dates,
                              unsigned a_lag);
        void add(ConjunctiveGraph const& a_cg, unsigned a_node, long double a_overlap, int a_sign);
        void add(Lag const& a_lag, int a_sign);
    };

    void initializeJobs(ConjunctiveGraph const& a_cg);
    void updateJobs(ConjunctiveGraph const& a_cg);
    void add(Job const& a_job, int a_sign);
    void setLateness(unsigned a_job, std::int64_t a_lateness);
    void sync(ConjunctiveGraph const& a_cg, DateTerms& a_terms, std::vector<base::PointInTime> const& a_dates,
              IndexSet const& a_changes);
    // Brings the job terms (and, with a_withTerms or once they are kept, the
    // terms over the earliest start dates) up to date and drops the changes.
    void syncEarliest(ConjunctiveGraph const& a_cg, bool a_withTerms);

    // Whether any term depends on single nodes' dates (scores, targets, time
    // lags); without, the changed nodes are not collected.
    bool m_tracksNodes = false;
    IndexSet m_earliestChanges;
    IndexSet m_latestChanges;

    bool m_jobsValid = false;
    std::vector<Job> m_jobs;
    ExactSum m_weightedCompletion;
    ExactSum m_tardiness;
    ExactSum m_ratio;
    long double m_weightSum = 0.0L;
    IndexSet m_dirtyJobs;
    // The jobs rated since the trial began (or all of them).
    bool m_inTrial = false;
    bool m_trialRatedAll = false;
    IndexSet m_trialJobs;
    // The job terms were up to date when the trial began: the sums then and
    // each rated job's terms and lateness before the trial.
    struct TrialJob {
        Job m_job;
        std::int64_t m_lateness = 0;
    };
    bool m_trialRestorable = false;
    ExactSum m_trialWeightedCompletion;
    ExactSum m_trialTardiness;
    ExactSum m_trialRatio;
    std::vector<TrialJob> m_trialOldJobs;
    // The largest lateness: a max-tree over the jobs, leaves from m_firstLeaf.
    std::vector<std::int64_t> m_latenessTree;
    unsigned m_firstLeaf = 1;

    DateTerms m_earliestTerms;
    DateTerms m_latestTerms;
};

}  // namespace scheduler
