/*
 * Adds up a worst case for the built scenario and raises an Exception when it reaches the
 * infinitely late point in time. Resources and releases are scanned for the latest date, jobs for
 * the sum of their longest cycles, and both meet in one comparison. Beside each maximum the scan
 * remembers where it came from, so that the message can name input rows; the text itself is built
 * once the check has failed. Resource and job indices here are those of the scenario, which the
 * preprocessor and the operation assignment must share.
 */
#include "zqVeltrinAdapter/checkDatableWork.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/core/raise.h"
#include "base/time/format.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/rowLocation.h"

namespace zqVeltrinAdapter {

namespace {

using Seconds = std::int64_t;

// Strict, so on equal dates the place found first stays the one that is reported.
bool isLater(base::PointInTime a_lhs, base::PointInTime a_rhs) { return a_rhs < a_lhs; }

// The longest finite setup into each family.
std::vector<Seconds> longestSetupsInto(scheduler::Scenario const& a_scenario) {
    // Holds one entry per family at the family's own index, since the demands look it up by
    // m_setupFamilyIndex. A family without finite constraints gets 0.
    std::vector<Seconds> longest;
    longest.reserve(a_scenario.m_setupFamilies.size());
    for (scheduler::SetupFamily const& family : a_scenario.m_setupFamilies) {
        Seconds seconds = 0;
        for (scheduler::SetupConstraint const& constraint : family.m_setupConstraints) {
            // An infinite duration is skipped, as it would swamp the maximum and with it the whole
            // sum.
            if (!constraint.m_setupDuration.isInfinite()) {
                seconds = std::max<Seconds>(seconds, constraint.m_setupDuration.getSeconds());
            }
        }
        longest.push_back(seconds);
    }
    return longest;
}

// Where the site gives the availability of a resource that frozen lots moved
// on: the frozen row of the last one placed on it and its lot's start.
std::string whereFrozenLotsEnd(Request const& a_request, Preprocessor const& a_preprocessor,
                               std::string const& a_resource, bool a_isTool) {
    // The list is kept in a local because last points into it until the end of the function.
    std::vector<OutputLotRouteStep> const placed = a_preprocessor.getFrozenOutputLotRouteStepList();
    OutputLotRouteStep const* last = nullptr;
    for (OutputLotRouteStep const& step : placed) {
        // A step that starts at the same time as the current last replaces it, so among equal
        // starts the later entry of the list wins.
        if ((a_isTool ? step.m_toolID : step.m_maskID) == a_resource &&
            (last == nullptr || !(step.m_startDateTime.get() < last->m_startDateTime.get()))) {
            last = &step;
        }
    }
    // No frozen lot on the resource adds nothing to the message.
    if (last == nullptr) {
        return std::string();
    }
    std::string where;
    // The search runs to the end without stopping, so with several rows for the same lot route
    // step the last one is named.
    for (std::size_t row = 0; row < a_request.m_frozenLots.size(); ++row) {
        if (a_request.m_frozenLots[row].m_lotRouteStepID == last->m_lotRouteStepID) {
            where = rowLocation::ofRow(a_request.m_origins.m_frozenLots, row, {"LotId", "RouteStepId", "ToolId"});
        }
    }
    if (auto const lot = a_preprocessor.getLotInputIndex(last->m_lotRouteStepID)) {
        where += rowLocation::ofLotRow(a_request, a_request.m_lots[*lot], {"OperationStartDateTime"});
    }
    return where;
}

}  // namespace

std::string utcDateText(base::PointInTime a_point) {
    // Text without a '.' is kept whole, because find then returns npos and substr takes
    // everything.
    std::string const text = base::format::asISO8601(a_point, ":", ".", false);
    return text.substr(0, text.find('.'));
}

void checkDatableWork(Request const& a_request, Preprocessor const& a_preprocessor,
                      scheduler::Request const& a_schedulerRequest,
                      ResponseTranslator::OperationAssignment const& a_operationAssignment) {
    scheduler::Scenario const& scenario = a_schedulerRequest.m_scenario;
    base::PointInTime const begin = scenario.m_schedulingHorizon.getBegin();
    base::PointInTime latest = begin;
    // Held as a function and replaced with each later date, so that the row lookups run for the
    // final one alone, and only on failure. The captured references stay valid because it is
    // called before this function returns.
    std::function<std::string()> whereLatest = [&] { return a_preprocessor.describeOrigin(a_request); };
    Seconds work = 0;

    for (std::size_t index = 0; index < scenario.m_resources.size(); ++index) {
        scheduler::Resource const& resource = scenario.m_resources[index];
        if (isLater(resource.m_availabilityDate, latest)) {
            latest = resource.m_availabilityDate;
            bool const isTool = a_preprocessor.isToolIndex(static_cast<unsigned>(index));
            // The resource is an element of the scenario and outlives the loop pass, so a
            // reference to it will do; isTool is a local of the pass and must be copied.
            whereLatest = [&a_request, &a_preprocessor, &resource, isTool] {
                return whereFrozenLotsEnd(a_request, a_preprocessor, resource.m_identifier, isTool);
            };
        }
        // A tool's periods are its tool-status rows of load port 0, in row order.
        auto row = a_preprocessor.getUnavailabilityPeriodsInputIndices(resource.m_identifier).first;
        for (scheduler::UnavailabilityPeriod const& period : resource.m_unavailabilityPeriods) {
            base::PointInTime const end = period.m_interval.getEnd();
            // The row iterator advances for each period, also for the endless one skipped below;
            // otherwise later periods would be paired with the wrong status row.
            std::size_t const statusRow = (row++)->second;
            if (end.isInfinite()) {
                continue;  // nothing follows it
            }
            if (isLater(end, latest)) {
                latest = end;
                whereLatest = [&a_request, statusRow] {
                    return rowLocation::ofRow(a_request.m_origins.m_toolStatuses, statusRow,
                                              {"ToolId", "StartDateTime", "EndDateTime"});
                };
            }
        }
    }

    std::vector<Seconds> const longestSetups = longestSetupsInto(scenario);
    // A demand without a setup family costs no changeover.
    auto const setupInto = [&longestSetups](scheduler::ResourceDemand const& a_demand) {
        return a_demand.m_setupFamilyIndex ? longestSetups[*a_demand.m_setupFamilyIndex] : Seconds{0};
    };
    // Starts below zero so that even a cycle of 0 seconds records a step to name.
    Seconds longestCycle = -1;
    LotRouteStepToolID const* longestStep = nullptr;
    for (std::size_t job = 0; job < scenario.m_jobs.size(); ++job) {
        std::vector<scheduler::Operation> const& operations = scenario.m_jobs[job].m_operations;
        base::PointInTime const release = scenario.m_jobs[job].m_releaseDate;
        if (isLater(release, latest)) {
            latest = release;
            // The step is captured by copy below. Reading front() requires that the job has at
            // least one assigned operation.
            LotRouteStepID const& step = a_operationAssignment[job].front().m_lotRouteStepID;
            whereLatest = [&a_request, &a_preprocessor, step] {
                auto const lot = a_preprocessor.getLotInputIndex(step);
                return lot ? rowLocation::ofLotRow(a_request, a_request.m_lots[*lot], {"OperationStartDateTime"})
                           : std::string();
            };
        }
        // Operation 0, then a tool part and the rest of its cycle per tool, then the final one.
        Seconds longest = 0;
        // With two tools there are six operations, 0 to 5: part takes 1 and 3 and stops before the
        // final operation 5. The bound is written as a sum because size() - 2 would wrap around
        // for fewer than two operations.
        for (std::size_t part = 1; part + 2 < operations.size(); part += 2) {
            scheduler::Operation const& toolPart = operations[part];
            // The first term is widened before adding, so the sum is formed in 64 bits.
            Seconds cycle = Seconds{toolPart.m_processingDuration.getSeconds()} +
                            operations[part + 1].m_processingDuration.getSeconds();
            // The setups of all demands of the tool part are added rather than their maximum
            // taken, which keeps the sum an upper bound when they follow one another.
            for (scheduler::ResourceDemand const& demand : toolPart.m_resources) {
                cycle += setupInto(demand);
            }
            // Each lot runs on one of its tools, so it counts once with the worst. Chains of 300 +
            // 200 + 60 s setup and 400 + 100 s without setup add 560 to the work.
            longest = std::max(longest, cycle);
            if (cycle > longestCycle) {
                longestCycle = cycle;
                longestStep = &a_operationAssignment[job][part];
            }
        }
        work += longest;
    }

    // Reaching the infinite point exactly is refused too.
    if (Seconds{latest.getSeconds()} + work < base::PointInTime::INFINITE_SECONDS) {
        return;
    }
    // Stays empty when no job has a tool part, or when neither lookup finds a row.
    std::string whereLongest;
    if (longestStep != nullptr) {
        if (auto const row =
                a_preprocessor.getProcessabilityInputIndex(longestStep->m_lotRouteStepID, longestStep->m_toolID)) {
            whereLongest = rowLocation::ofRow(a_request.m_origins.m_processabilities, *row, {"PTime", "CTime"});
        }
        if (auto const lot = a_preprocessor.getLotInputIndex(longestStep->m_lotRouteStepID)) {
            whereLongest += rowLocation::ofLotRow(a_request, a_request.m_lots[*lot], {"WafersCount"});
        }
    }
    base::raise<Exception>("The lots cannot all be dated before the infinitely late point in time " +
                           utcDateText(base::PointInTime::infinity()) + ": from " + utcDateText(latest) +
                           " on, their longest cycles with changeovers and transports take up to " +
                           std::to_string(work) + " s" + whereLatest() + whereLongest);
}

}  // namespace zqVeltrinAdapter
