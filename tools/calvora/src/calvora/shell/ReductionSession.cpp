/*
 * Takes a snapshot of the job count, response and scenarios before it blocks the window, and
 * undoes the blocking in the destructor, so an exception during the reduction frees the window
 * too. The referenced flag and model must outlive the session.
 */
#include "calvora/shell/ReductionSession.h"

#include <utility>

#include "calvora/tree/MasterModel.h"

namespace calvora {

ReductionSession::ReductionSession(bool& a_reducing, MasterModel& a_model, SetMenusEnabled a_setMenusEnabled)
    : m_reducing(a_reducing),
      m_model(a_model),
      m_setMenusEnabled(std::move(a_setMenusEnabled)),
      m_nmbJobs(a_model.getRequest().m_scenario.m_jobs.size()),
      m_response(a_model.getResponse()),
      m_outdatedScenario(a_model.getOutdatedScenario()),
      m_scenario(std::make_shared<scheduler::Scenario const>(a_model.getRequest().m_scenario)) {
    m_reducing = true;
    m_model.setRequestFixed(true);
    m_setMenusEnabled(false);
}

ReductionSession::~ReductionSession() {
    m_model.setRequestFixed(false);
    m_reducing = false;
    m_setMenusEnabled(true);
}

bool ReductionSession::hasRemovedJobs() const { return m_model.getRequest().m_scenario.m_jobs.size() != m_nmbJobs; }

void ReductionSession::restoreResponse(ShowResponse const& a_show) const {
    bool const showsResponse = m_response.m_type != scheduler::ResponseType::Invalid || !m_response.m_jobs.empty();
    // If 10 jobs were there at the start and 7 are left, the old response goes with the snapshot
    // of all 10, which marks it as outdated.
    if (m_outdatedScenario || !hasRemovedJobs() || !showsResponse) {
        a_show(m_response, m_outdatedScenario);
    } else {
        a_show(m_response, m_scenario);
    }
}

}  // namespace calvora
