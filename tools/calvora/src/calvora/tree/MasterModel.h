#pragma once

#include <memory>
#include <vector>

#include "calvora/tree/MasterModelBase.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace calvora {

// The Explorer model: the workbench's current request, edited in place through
// its subtree, and the response last shown, read-only. Both stay at their
// addresses while their subtrees refer into them.
class MasterModel : public MasterModelBase {
    Q_OBJECT

public:
    // An empty request at row 0, the default response at row 1.
    MasterModel();
    ~MasterModel() override;

    scheduler::Request const& getRequest() const { return m_request; }
    scheduler::Response const& getResponse() const { return m_response; }

    // Each copies the value and rebuilds its subtree as the last top-level row,
    // so the two rows trade places when the one in front is replaced.
    void setRequest(scheduler::Request a_request);
    void setResponse(scheduler::Response const& a_response);
    void clear();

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

    bool setData(QModelIndex const& a_index, QVariant const& a_value, int a_role = Qt::EditRole) override;
    Qt::ItemFlags flags(QModelIndex const& a_index) const override;
    bool insertRows(int a_row, int a_count, QModelIndex const& a_parent = QModelIndex()) override;
    bool removeRows(int a_row, int a_count, QModelIndex const& a_parent = QModelIndex()) override;

private:
    void removeTopRow(MasterModelItem const& a_heading);

    scheduler::Request m_request;
    scheduler::Response m_response;
    std::shared_ptr<MasterModelItem> m_requestItem;
    std::shared_ptr<MasterModelItem> m_responseItem;
    bool m_requestFixed = false;
};

}  // namespace calvora
