#pragma once

namespace scheduler {
class Response;
class Scenario;
}  // namespace scheduler

namespace drawer {

class VisualizationConfiguration;

// What to draw. The caller owns the three values and keeps them alive and
// unchanged while the drawing runs.
class Request {
public:
    scheduler::Scenario const* m_scenario = nullptr;
    scheduler::Response const* m_response = nullptr;  // computed for the scenario
    VisualizationConfiguration const* m_configuration = nullptr;
};

}  // namespace drawer
