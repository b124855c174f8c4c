#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "scheduler/model/Response.h"
#include "scheduler/model/Scenario.h"

namespace calvora {

class MasterModel;

// Holds the main window still while Reduce Failing Request runs, and gives
// back the schedule shown before it when it ends.
//
// From construction to destruction the window counts as reducing: its menus
// are disabled and the Explorer refuses edits of the request, however the
// reduction ends. The reduction shows its candidates, and the schedule of the
// one that works; restoreResponse then shows the schedule from before the
// reduction again, so that the schedule shown belongs to the request shown.
class ReductionSession {
public:
    using SetMenusEnabled = std::function<void(bool)>;
    // The window's setResponse: a response, and the earlier scenario it belongs to, if any.
    using ShowResponse =
        std::function<void(scheduler::Response const&, std::shared_ptr<scheduler::Scenario const>)>;

    ReductionSession(bool& a_reducing, MasterModel& a_model, SetMenusEnabled a_setMenusEnabled);
    ~ReductionSession();
    ReductionSession(ReductionSession const&) = delete;
    ReductionSession& operator=(ReductionSession const&) = delete;

    // The request shown has fewer jobs than when the reduction started.
    bool hasRemovedJobs() const;
    // Shows the response shown when the reduction started again: as it was
    // while the request has all its jobs (the reduction ended on the request
    // it started with), as from before the request was changed once jobs were
    // removed. The default response, which schedules nothing, is never outdated.
    void restoreResponse(ShowResponse const& a_show) const;

private:
    bool& m_reducing;
    MasterModel& m_model;
    SetMenusEnabled const m_setMenusEnabled;
    std::size_t const m_nmbJobs;
    scheduler::Response const m_response;
    // The scenario the response belongs to when it is outdated already, and
    // the request's scenario at the start.
    std::shared_ptr<scheduler::Scenario const> const m_outdatedScenario;
    std::shared_ptr<scheduler::Scenario const> const m_scenario;
};

}  // namespace calvora
