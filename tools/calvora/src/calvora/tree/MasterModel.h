#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "calvora/tree/MasterModelBase.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace calvora {

// The Explorer model: the workbench's current request, edited in place through
// its subtree, and the response last shown, read-only. Both stay at their
// addresses while their subtrees refer into them.
//
// The response stays until another is set, also when the request changes
// under it. A schedule whose scenario has changed since (through an edit of
// the scenario's rows, or a request put in by setRequest) is outdated: the
// "Response" row says so, and the scenario it was computed for is kept to
// draw it with.
class MasterModel : public MasterModelBase {
    Q_OBJECT

public:
    // An empty request at row 0, the default response at row 1.
    MasterModel();
    ~MasterModel() override;

    scheduler::Request const& getRequest() const { return m_request; }
    scheduler::Response const& getResponse() const { return m_response; }

    // Each copies the value and rebuilds its subtree as the last top-level row,
    // so the two rows trade places when the one in front is replaced. A new
    // request outdates the response shown. A new response belongs to the
    // request, or, when given, to an earlier scenario, and is then outdated.
    void setRequest(scheduler::Request a_request);
    void setResponse(scheduler::Response const& a_response,
                     std::shared_ptr<scheduler::Scenario const> a_outdatedScenario = nullptr);
    void clear();

    // The response holds a schedule (it is not the default response) computed
    // for another scenario than the request's.
    bool isResponseOutdated() const { return m_responseScenario != nullptr; }
    // The scenario the response was computed for while it is outdated; none
    // while the response belongs to the request.
    std::shared_ptr<scheduler::Scenario const> const& getOutdatedScenario() const { return m_responseScenario; }
    // The scenario to draw the response with: the outdated one, or the request's.
    scheduler::Scenario const& getResponseScenario() const;
    // Counts the changes of the request's scenario: setRequest and every
    // edit of the scenario's rows.
    std::uint64_t getScenarioVersion() const { return m_scenarioVersion; }

    // The "Request" heading, its "identifier" and "ObjectiveFunction" rows.
    std::vector<QModelIndex> getRequestItemsToExpand() const;
    // The "Response" heading and its "Indicators", "UtopiaIndicators" and "Statistics" rows.
    std::vector<QModelIndex> getResponseItemsToExpand() const;
    QModelIndex getRequestModelIndex() const;
    QModelIndex getResponseModelIndex() const;

    // While fixed, the request's rows refuse edits, insertions and removals
    // (setRequest still replaces the request).
    void setRequestFixed(bool a_fixed) { m_requestFixed = a_fixed; }
    bool isRequestFixed() const { return m_requestFixed; }
    // The index is a row of the request while the request is fixed.
    bool isFixed(QModelIndex const& a_index) const;

    // Column 1 of the "Response" row tells an outdated response.
    QVariant data(QModelIndex const& a_index, int a_role = Qt::DisplayRole) const override;
    bool setData(QModelIndex const& a_index, QVariant const& a_value, int a_role = Qt::EditRole) override;
    Qt::ItemFlags flags(QModelIndex const& a_index) const override;
    bool insertRows(int a_row, int a_count, QModelIndex const& a_parent = QModelIndex()) override;
    bool removeRows(int a_row, int a_count, QModelIndex const& a_parent = QModelIndex()) override;

signals:
    // An edit of the scenario's rows has just outdated the response.
    void responseOutdated();
    // The request has just been replaced (setRequest) or edited through its rows.
    void requestChanged();

private:
    void removeTopRow(MasterModelItem const& a_heading);
    // The response is not the default one (a partial schedule counts).
    bool showsResponse() const;
    // The row lies in the request's subtree, or in its "Scenario" subtree.
    bool isInRequest(QModelIndex const& a_index) const;
    bool isInScenario(QModelIndex const& a_index) const;
    // Runs an edit of the request's rows at a_index (a_edit answers whether
    // it changed anything); an edit of the scenario outdates the response.
    // A change of the request is announced.
    template <typename Edit>
    bool editRequest(QModelIndex const& a_index, Edit&& a_edit);
    void setResponseScenario(std::shared_ptr<scheduler::Scenario const> a_scenario);

    scheduler::Request m_request;
    scheduler::Response m_response;
    std::shared_ptr<MasterModelItem> m_requestItem;
    std::shared_ptr<MasterModelItem> m_responseItem;
    bool m_requestFixed = false;
    std::shared_ptr<scheduler::Scenario const> m_responseScenario;
    std::uint64_t m_scenarioVersion = 0;
};

}  // namespace calvora
