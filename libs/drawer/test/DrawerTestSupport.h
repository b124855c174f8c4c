/*
 * Builds small schedules for the drawer's tests. The free functions make time values, operations
 * and scheduled operations from plain integers; a Drawing collects them into a scenario, a
 * response and a configuration and hands pointers to all three to drawer::draw.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "drawer/Request.h"
#include "drawer/Response.h"
#include "drawer/VisualizationConfiguration.h"
#include "drawer/draw.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Scenario.h"

namespace drawer::test {

using Mode = VisualizationConfiguration::Mode;
using ColorCriterion = VisualizationConfiguration::ColorCriterion;
using SortingCriterion = VisualizationConfiguration::SortingCriterion;
using OperationHeight = VisualizationConfiguration::OperationHeight;

inline base::PointInTime at(int a_seconds) { return base::PointInTime(a_seconds); }

inline base::Interval span(int a_begin, int a_end) { return base::Interval(at(a_begin), at(a_end)); }

// An operation demanding the resources (without acquiring them).
inline scheduler::Operation operation(std::initializer_list<unsigned> a_resources, int a_duration = 10) {
    scheduler::Operation result;
    result.m_processingDuration = base::Duration(a_duration);
    for (unsigned const resource : a_resources) {
        result.m_resources.emplace_back(resource, false);
    }
    return result;
}

inline scheduler::ScheduledOperation scheduled(unsigned a_originalIndex, int a_begin, int a_end) {
    scheduler::ScheduledOperation result;
    result.m_originalIndex = a_originalIndex;
    result.m_processingInterval = span(a_begin, a_end);
    return result;
}

// A scenario, a response and chart settings, drawn together.
class Drawing {
public:
    scheduler::Scenario m_scenario;
    scheduler::Response m_response;
    VisualizationConfiguration m_configuration;

    // Appends resources named R0, R1, ...
    void addResources(unsigned a_count) {
        for (unsigned i = 0; i < a_count; ++i) {
            scheduler::Resource resource;
            // The number comes from the list, not from i, so a second call goes on counting: after
            // addResources(1), addResources(3) appends R1, R2 and R3.
            resource.m_identifier = "R" + std::to_string(m_scenario.m_resources.size());
            m_scenario.m_resources.push_back(resource);
        }
    }

    // Appends a job whose operations form a chain, and its scheduled job.
    scheduler::Job& addJob(std::string const& a_identifier, std::vector<scheduler::Operation> a_operations,
                           std::vector<scheduler::ScheduledOperation> a_scheduled) {
        scheduler::Job& job = m_scenario.m_jobs.emplace_back();
        job.m_identifier = a_identifier;
        job.m_operations = std::move(a_operations);
        // Written as i + 1 < size because size() - 1 would wrap round for a job without
        // operations. Three operations give 0 -> 1 and 1 -> 2; the last has no successor.
        for (unsigned i = 0; i + 1 < job.m_operations.size(); ++i) {
            job.m_operations[i].m_successorOperations = {i + 1};
        }
        // Scenario and response grow together, so a job and its scheduled job share one index.
        // a_scheduled may be shorter than the operations or empty.
        m_response.m_jobs.emplace_back().m_operations = std::move(a_scheduled);
        return job;
    }

    // The request points at the members of this Drawing, which must therefore outlive it.
    Request request() const { return Request{&m_scenario, &m_response, &m_configuration}; }
    // Reads the members as they are now, so a test can change a setting and draw again.
    Response draw() const { return drawer::draw(request()); }
};

inline std::vector<std::string> labels(Response const& a_response) {
    std::vector<std::string> result;
    for (auto const& row : a_response.m_rows) {
        result.push_back(row.m_label);
    }
    return result;
}

}  // namespace drawer::test
