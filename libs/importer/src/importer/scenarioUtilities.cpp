/*
 * Helpers that complete what a reader has built: numbered names for resources and jobs, an
 * objective made from a criteria string, and removal of resources without demand. The two scenario
 * functions change it in place. Names follow the positions at the time of the call, so removing
 * resources after naming them can leave gaps in the numbers, while naming them afterwards counts
 * without gaps.
 */
#include "importer/scenarioUtilities.h"

#include <algorithm>
#include <vector>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include "base/core/raise.h"

namespace importer {

void setDefaultIdentifiers(scheduler::Scenario& a_scenario, std::string const& a_jobPrefix,
                           std::string const& a_resourcePrefix, unsigned a_firstNumber) {
    unsigned number = a_firstNumber;
    for (scheduler::Resource& resource : a_scenario.m_resources) {
        resource.m_identifier = a_resourcePrefix + " " + std::to_string(number++);
    }
    // Jobs count from the first number again, independent of how many resources there are.
    number = a_firstNumber;
    for (scheduler::Job& job : a_scenario.m_jobs) {
        job.m_identifier = a_jobPrefix + " " + std::to_string(number++);
    }
}

scheduler::ObjectiveFunction getObjectiveFunctionFromString(std::string a_text) {
    using Criterion = scheduler::CriterionImpact scheduler::ObjectiveFunction::*;
    struct Entry {
        char const* token;
        Criterion criterion;
    };
    // Tokens are lowered before the comparison, so an entry has to be in lower case to be found.
    static Entry const table[] = {
        {"m", &scheduler::ObjectiveFunction::m_makespan},
        {"makespan", &scheduler::ObjectiveFunction::m_makespan},
        {"twt", &scheduler::ObjectiveFunction::m_totalWeightedTardiness},
        {"twc", &scheduler::ObjectiveFunction::m_totalWeightedCompletionTime},
        {"tvs", &scheduler::ObjectiveFunction::m_timeLagViolationSeverity},
        {"tve", &scheduler::ObjectiveFunction::m_timeLagViolationExceedance},
    };

    std::vector<std::string> tokens;
    // A run of '-' separates once, so "twt--m" gives twt and m. A '-' at either end still leaves
    // an empty token, as does empty text, and that is refused below as unknown.
    boost::algorithm::split(tokens, a_text, boost::algorithm::is_any_of("-"), boost::algorithm::token_compress_on);

    scheduler::ObjectiveFunction::Builder builder;
    for (std::string const& token : tokens) {
        std::string const lowerToken = boost::algorithm::to_lower_copy(token);
        auto const entry = std::find_if(std::begin(table), std::end(table),
                                        [&lowerToken](Entry const& a_entry) { return lowerToken == a_entry.token; });
        if (entry == std::end(table)) {
            base::raise<base::Exception>("Parse error in getObjectiveFunctionFromString");
        }
        // The order of the tokens sets the ranks: "twt-m" puts twt at rank 0 and the makespan at
        // rank 1.
        builder.addCriterion(entry->criterion, 1.0);
    }
    return builder.build();
}

void removeUnreferencedResources(scheduler::Scenario& a_scenario) {
    std::vector<unsigned> referenced;
    for (scheduler::Job const& job : a_scenario.m_jobs) {
        for (scheduler::Operation const& operation : job.m_operations) {
            for (scheduler::ResourceDemand const& demand : operation.m_resources) {
                referenced.push_back(demand.m_resourceIndex);
            }
        }
    }
    // Both searches below need this order. Demands on 4, 1 and 4 give {1, 4}, so 1 becomes 0 and 4
    // becomes 1.
    std::sort(referenced.begin(), referenced.end());
    referenced.erase(std::unique(referenced.begin(), referenced.end()), referenced.end());

    // The new index of a referenced resource is its position among the referenced
    // indices; an index beyond the list is renumbered after the valid ones.
    std::vector<scheduler::Resource>& resources = a_scenario.m_resources;
    std::size_t kept = 0;
    for (std::size_t index = 0; index < resources.size(); ++index) {
        if (std::binary_search(referenced.begin(), referenced.end(), static_cast<unsigned>(index))) {
            // kept never passes index, so a move overwrites no resource still to be visited; the
            // test avoids moving one onto itself.
            if (kept != index) {
                resources[kept] = std::move(resources[index]);
            }
            ++kept;
        }
    }
    resources.erase(resources.begin() + static_cast<std::ptrdiff_t>(kept), resources.end());

    for (scheduler::Job& job : a_scenario.m_jobs) {
        for (scheduler::Operation& operation : job.m_operations) {
            for (scheduler::ResourceDemand& demand : operation.m_resources) {
                // Each old index is in the list, so lower_bound finds it exactly. With two
                // resources and demands on 0 and 7, one resource is kept and 7 becomes 1, which is
                // still out of range.
                demand.m_resourceIndex = static_cast<unsigned>(
                    std::lower_bound(referenced.begin(), referenced.end(), demand.m_resourceIndex) -
                    referenced.begin());
            }
        }
    }
}

}  // namespace importer
