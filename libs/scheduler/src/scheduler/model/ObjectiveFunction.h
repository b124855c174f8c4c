#pragma once

#include <array>

#include <memory>
#include <string>

#include <boost/container/small_vector.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include "base/archive/persistenceFwd.h"
#include "base/core/EqualityComparable.h"
#include "scheduler/model/CriterionImpact.h"
#include "scheduler/model/loadIntoCopy.h"

namespace scheduler {

class Indicators;

// A lexicographic, weighted objective over the ten criteria. Criteria of equal
// rank form one level whose value is their weighted sum.
class ObjectiveFunction : public base::cmp::EqualityComparable<ObjectiveFunction> {
public:
    // Enables criteria one after the other at increasing ranks, starting from the
    // undefined objective function.
    class Builder {
    public:
        Builder();
        Builder(Builder const& a_other);
        Builder& operator=(Builder const& a_other);
        ~Builder();

        // The criterion gets the next rank and the weight; nothing is checked here.
        Builder& addCriterion(CriterionImpact ObjectiveFunction::*a_criterion, double a_weight);
        // Validates and returns a copy of the objective function built so far.
        ObjectiveFunction build() const;

    private:
        std::unique_ptr<ObjectiveFunction> m_objectiveFunction;
        unsigned m_nextRank = 0;
    };

    CriterionImpact m_makespan{0, 1.0};
    CriterionImpact m_weightedWaitingRatio;
    CriterionImpact m_totalWeightedCompletionTime;
    CriterionImpact m_totalWeightedTardiness;
    CriterionImpact m_maximumLateness;
    CriterionImpact m_nmbTimeLagViolations;
    CriterionImpact m_timeLagViolationSeverity;
    CriterionImpact m_timeLagViolationExceedance;
    CriterionImpact m_totalScore;
    CriterionImpact m_overallTargetSatisfaction;

    // Non-negative weights, at least one enabled criterion, contiguous ranks from 0.
    void assertValid() const;

    // Shortcuts that build a comparator per call; the engine keeps its own comparator.
    boost::container::small_vector<double, 3> getRating(Indicators const& a_indicators) const;
    bool isBetter(Indicators const& a_lhs, Indicators const& a_rhs) const;
    bool isSame(Indicators const& a_lhs, Indicators const& a_rhs) const;

    // Criterion by criterion (CriterionImpact equality).
    bool operator==(ObjectiveFunction const& a_other) const;

    std::string toString() const { return std::string(); }
    static std::string persistence_getRootName() { return "ObjectiveFunction"; }

    // The ten criteria as member pointers, in their stored order.
    using Criterion = CriterionImpact ObjectiveFunction::*;
    static std::array<Criterion, 10> const& getCriteria();

    template <class Archive>
    void save(Archive& a_archive, unsigned int a_version) const {
        const_cast<ObjectiveFunction&>(*this).serializeMembers(a_archive, a_version);
    }
    // Reads into a copy, so a failing document leaves this object unchanged.
    template <class Archive>
    void load(Archive& a_archive, unsigned int a_version) {
        loadIntoCopy(*this, [&](ObjectiveFunction& a_loaded) { a_loaded.serializeMembers(a_archive, a_version); });
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    // Criteria missing from old versions keep their impact.
    template <class Archive>
    void serializeMembers(Archive& a_archive, unsigned int a_version) {
        using boost::serialization::make_nvp;
        a_archive& make_nvp("makespan", m_makespan);
        a_archive& make_nvp("weightedWaitingRatio", m_weightedWaitingRatio);
        a_archive& make_nvp("totalWeightedCompletionTime", m_totalWeightedCompletionTime);
        a_archive& make_nvp("totalWeightedTardiness", m_totalWeightedTardiness);
        a_archive& make_nvp("maximumLateness", m_maximumLateness);
        if (a_version <= 4) {
            return;
        }
        if (a_version >= 7) {
            a_archive& make_nvp("nmbTimeLagViolations", m_nmbTimeLagViolations);
        }
        a_archive& make_nvp("timeLagViolationSeverity", m_timeLagViolationSeverity);
        if (a_version == 5) {
            return;
        }
        a_archive& make_nvp("timeLagViolationExceedance", m_timeLagViolationExceedance);
        if (a_version < 8) {
            return;
        }
        a_archive& make_nvp("totalScore", m_totalScore);
        if (a_version == 8) {
            return;
        }
        a_archive& make_nvp("overallTargetSatisfaction", m_overallTargetSatisfaction);
    }
};

// Every criterion without rank and with weight 0; built once, thread-safe.
ObjectiveFunction const& getUndefinedObjectiveFunction();

}  // namespace scheduler

BOOST_CLASS_VERSION(scheduler::ObjectiveFunction, 9)
BOOST_CLASS_TRACKING(scheduler::ObjectiveFunction, boost::serialization::track_never)
BASE_PERSISTENCE_EXTERN(scheduler::ObjectiveFunction);
