/*
 * Lays out a chart with one row per resource. fillRows picks the resources to show and records
 * their rows; the bars of operations, setups and unavailability periods are then placed through
 * that record, so it has to run first. A resource without a row is skipped by each of these steps.
 */
#include "drawer/ResourceDrawingStrategy.h"

#include "drawer/Request.h"
#include "drawer/VisualizationConfiguration.h"
#include "drawer/indexChecks.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Scenario.h"

namespace drawer {

namespace {

using ColorCriterion = VisualizationConfiguration::ColorCriterion;

// Only the times are set. Colour and text keep their defaults, and the caller marks the kind of
// bar.
Interval makeExtraBar(base::Interval const& a_interval) {
    Interval bar;
    bar.m_begin = a_interval.getBegin();
    bar.m_end = a_interval.getEnd();
    return bar;
}

}  // namespace

// Goes through all jobs of the scenario, whether scheduled or not. The set keeps one entry per
// resource, however many demands name it.
std::set<unsigned> ResourceDrawingStrategy::computeReferencedResources() const {
    std::set<unsigned> referenced;
    for (auto const& job : m_request.m_scenario->m_jobs) {
        for (auto const& operation : job.m_operations) {
            for (auto const& demand : operation.m_resources) {
                referenced.insert(demand.m_resourceIndex);
            }
        }
    }
    return referenced;
}

void ResourceDrawingStrategy::fillRows(std::vector<Row>& a_rows, std::vector<unsigned>& a_rowIndex,
                                       RowFilter const& a_filter) {
    std::set<unsigned> const referenced = computeReferencedResources();
    auto const& resources = m_request.m_scenario->m_resources;
    bool const showUnreferenced = m_request.m_configuration->m_showUnreferencedResources;
    a_rows.reserve(resources.size());
    a_rowIndex.resize(resources.size(), scheduler::INVALID_INDEX);
    for (unsigned i = 0; i < resources.size(); ++i) {
        scheduler::Resource const& resource = resources[i];
        // The filter applies even when unreferenced resources are shown.
        if ((!showUnreferenced && referenced.count(i) == 0) || a_filter(resource.m_identifier)) {
            continue;
        }
        // The size before appending is the new row's index. With resource 0 skipped, resource 1
        // gets row 0 and entry 0 stays invalid.
        a_rowIndex[i] = static_cast<unsigned>(a_rows.size());
        Row& row = a_rows.emplace_back();
        row.m_label = resource.m_identifier;
        // A resource has a single availability date, which fills both date fields of the row.
        row.m_initiationDate = resource.m_availabilityDate;
        row.m_releaseDate = resource.m_availabilityDate;
    }
}

void ResourceDrawingStrategy::computeDrawIntervals(Interval const& a_interval, std::vector<Row>& a_rows,
                                                   std::vector<unsigned> const& a_rowIndex, unsigned a_jobIndex,
                                                   scheduler::Operation const& a_operation) {
    scheduler::Scenario const& scenario = *m_request.m_scenario;
    ColorCriterion const criterion = m_request.m_configuration->m_colorCriterion;
    for (auto const& demand : a_operation.m_resources) {
        // The returned resource is not used. The call has to stay ahead of the next line, which
        // uses the demand's index as a subscript.
        getDemandedResource(scenario, a_jobIndex, demand);
        unsigned const rowIndex = a_rowIndex[demand.m_resourceIndex];
        if (rowIndex == scheduler::INVALID_INDEX) {
            continue;
        }
        // An operation gets one bar per demand, so it can appear in several rows. The text names
        // the job, since the row already names the resource.
        Interval& bar = a_rows[rowIndex].m_intervals.emplace_back(a_interval);
        bar.m_text = scenario.m_jobs[a_jobIndex].m_identifier;
        if (criterion == ColorCriterion::Resource) {
            bar.m_color = demand.m_resourceIndex;
        } else if (criterion == ColorCriterion::SetupFamily) {
            bar.m_color = demand.m_setupFamilyIndex ? *demand.m_setupFamilyIndex : -1.0;
        }
    }
}

void ResourceDrawingStrategy::addAdditionalIntervals(std::vector<Row>& a_rows, std::vector<unsigned> const& a_rowIndex) {
    scheduler::Scenario const& scenario = *m_request.m_scenario;
    auto const& setupIntervals = m_request.m_response->m_setupIntervals;
    for (unsigned position = 0; position < setupIntervals.size(); ++position) {
        scheduler::ScheduledSetupInterval const& setup = setupIntervals[position];
        // Must come before the lookup, because the index stems from the response while a_rowIndex
        // is sized by the scenario's resources.
        checkSetupIntervalResource(scenario, position, setup.m_resourceIndex);
        unsigned const rowIndex = a_rowIndex[setup.m_resourceIndex];
        if (rowIndex != scheduler::INVALID_INDEX) {
            a_rows[rowIndex].m_intervals.emplace_back(makeExtraBar(setup.m_interval)).m_setup = true;
        }
    }
    // Unavailability periods come from the scenario, not the response, so they are drawn even for
    // a resource on which nothing was scheduled, provided it has a row.
    for (unsigned i = 0; i < scenario.m_resources.size(); ++i) {
        if (a_rowIndex[i] == scheduler::INVALID_INDEX) {
            continue;
        }
        for (auto const& period : scenario.m_resources[i].m_unavailabilityPeriods) {
            a_rows[a_rowIndex[i]].m_intervals.emplace_back(makeExtraBar(period.m_interval)).m_unavailability = true;
        }
    }
}

}  // namespace drawer
