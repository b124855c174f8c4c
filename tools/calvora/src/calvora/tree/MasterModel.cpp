/*
 * Keeps a request and a response as values and shows each through items that refer straight into
 * it. Replacing a value therefore takes its row out first, then assigns the value, then appends a
 * newly built row. Edits made through the rows pass through editRequest, which refuses them while
 * the request is fixed and saves the scenario a shown response was computed for. A null
 * m_responseScenario means that the response belongs to the current request.
 */
#include "calvora/tree/MasterModel.h"

#include <utility>

#include "calvora/tree/ItemFactory.h"
#include "calvora/tree/RequestItem.h"

namespace calvora {

MasterModel::MasterModel() : MasterModelBase(std::make_shared<MasterModelItem>()) {
    m_requestItem = addItem(RequestItem::create(getRoot(), m_request));
    m_responseItem =
        addItem(ItemFactory::createItemImpl(getRoot(), ItemFactory::refs::ResponseRef(m_response), m_response));
}

// The subtrees go before the values they refer into.
MasterModel::~MasterModel() {
    // The base class owns the root and is destroyed after this class's members, so without these
    // steps the rows would outlive m_request and m_response.
    m_responseItem.reset();
    m_requestItem.reset();
    getRoot()->removeChildren();
}

void MasterModel::setRequest(scheduler::Request a_request) {
    // A response that is already outdated keeps its older scenario: the request being replaced is
    // not the one it was computed for.
    bool const outdates = showsResponse() && !isResponseOutdated();
    removeTopRow(*m_requestItem);
    if (outdates) {
        // The scenario the response was computed for goes with it.
        setResponseScenario(std::make_shared<scheduler::Scenario const>(std::move(m_request.m_scenario)));
    }
    m_request = std::move(a_request);
    ++m_scenarioVersion;
    m_requestItem = addItem(RequestItem::create(getRoot(), m_request));
    emit requestChanged();
}

void MasterModel::setResponse(scheduler::Response const& a_response,
                              std::shared_ptr<scheduler::Scenario const> a_outdatedScenario) {
    removeTopRow(*m_responseItem);
    m_response = a_response;
    m_responseScenario = std::move(a_outdatedScenario);
    m_responseItem =
        addItem(ItemFactory::createItemImpl(getRoot(), ItemFactory::refs::ResponseRef(m_response), m_response));
}

scheduler::Scenario const& MasterModel::getResponseScenario() const {
    return m_responseScenario ? *m_responseScenario : m_request.m_scenario;
}

bool MasterModel::showsResponse() const {
    return m_response.m_type != scheduler::ResponseType::Invalid || !m_response.m_jobs.empty();
}

void MasterModel::setResponseScenario(std::shared_ptr<scheduler::Scenario const> a_scenario) {
    m_responseScenario = std::move(a_scenario);
    QModelIndex const note = getResponseModelIndex().sibling(getResponseModelIndex().row(), 1);
    emit dataChanged(note, note, {});
}

bool MasterModel::isInScenario(QModelIndex const& a_index) const {
    if (!a_index.isValid()) {
        return false;
    }
    // The row below the top-level heading on the way up.
    QModelIndex below = a_index;
    // From Request / Scenario / jobs / 0 the climb passes jobs and stops at Scenario, whose parent
    // is a top-level row. A heading has no parent and is answered false below.
    while (below.parent().isValid() && below.parent().parent().isValid()) {
        below = below.parent();
    }
    // Under the request heading the row is told by its caption, so this text has to match what the
    // item shows in column 0.
    return below.parent().isValid() && getItem(below.parent()) == m_requestItem.get() &&
           below.sibling(below.row(), 0).data(Qt::DisplayRole).toString() == QLatin1String("Scenario");
}

template <typename Edit>
bool MasterModel::editRequest(QModelIndex const& a_index, Edit&& a_edit) {
    if (isFixed(a_index)) {
        return false;
    }
    bool const inScenario = isInScenario(a_index);
    std::shared_ptr<scheduler::Scenario const> before;
    if (inScenario && showsResponse() && !isResponseOutdated()) {
        // Copied before the edit writes into m_request, and only for the edit that outdates the
        // response; later ones find it outdated already and copy nothing.
        before = std::make_shared<scheduler::Scenario const>(m_request.m_scenario);
    }
    // The base model emits dataChanged and edited inside this call, so their receivers still see
    // the version count and outdated state from before; requestChanged follows once both are
    // current.
    bool const changed = std::forward<Edit>(a_edit)();
    if (changed && inScenario) {
        ++m_scenarioVersion;
    }
    if (changed && before != nullptr) {
        setResponseScenario(std::move(before));
        emit responseOutdated();
    }
    if (changed && isInRequest(a_index)) {
        emit requestChanged();
    }
    return changed;
}

// Ends with the request at row 0 and the response at row 1, whatever their order was, because each
// call appends its row last. The second call also drops any scenario the first one kept for the
// old response.
void MasterModel::clear() {
    setRequest(scheduler::Request());
    setResponse(scheduler::Response());
}

std::vector<QModelIndex> MasterModel::getRequestItemsToExpand() const {
    QModelIndex const heading = getRequestModelIndex();
    return {heading, index(0, 0, heading), index(1, 0, heading)};
}

std::vector<QModelIndex> MasterModel::getResponseItemsToExpand() const {
    QModelIndex const heading = getResponseModelIndex();
    return {heading, index(1, 0, heading), index(2, 0, heading), index(3, 0, heading)};
}

QModelIndex MasterModel::getRequestModelIndex() const { return createIndexIntern(0, *m_requestItem); }

QModelIndex MasterModel::getResponseModelIndex() const { return createIndexIntern(0, *m_responseItem); }

void MasterModel::removeTopRow(MasterModelItem const& a_heading) {
    // The invalid parent counts as outside the request, so this removal passes editRequest even
    // while the request is fixed, and announces no requestChanged.
    removeRows(static_cast<int>(a_heading.getRow()), 1, QModelIndex());
}

bool MasterModel::isFixed(QModelIndex const& a_index) const { return m_requestFixed && isInRequest(a_index); }

bool MasterModel::isInRequest(QModelIndex const& a_index) const {
    if (!a_index.isValid()) {
        return false;
    }
    QModelIndex topLevel = a_index;
    while (topLevel.parent().isValid()) {
        topLevel = topLevel.parent();
    }
    // Compared by item, not by row number, since the two headings can trade rows.
    return getItem(topLevel) == m_requestItem.get();
}

QVariant MasterModel::data(QModelIndex const& a_index, int a_role) const {
    if (a_index.column() == 1 && isResponseOutdated() && (a_role == Qt::DisplayRole || a_role == Qt::ToolTipRole) &&
        a_index.isValid() && getItem(a_index) == m_responseItem.get()) {
        return tr("from before the request was changed");
    }
    return MasterModelBase::data(a_index, a_role);
}

bool MasterModel::setData(QModelIndex const& a_index, QVariant const& a_value, int a_role) {
    return editRequest(a_index, [&]() { return MasterModelBase::setData(a_index, a_value, a_role); });
}

Qt::ItemFlags MasterModel::flags(QModelIndex const& a_index) const {
    Qt::ItemFlags flags = MasterModelBase::flags(a_index);
    if (isFixed(a_index)) {
        // Keeps views from offering an edit that editRequest would refuse.
        flags &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
    return flags;
}

bool MasterModel::insertRows(int a_row, int a_count, QModelIndex const& a_parent) {
    return editRequest(a_parent, [&]() { return MasterModelBase::insertRows(a_row, a_count, a_parent); });
}

bool MasterModel::removeRows(int a_row, int a_count, QModelIndex const& a_parent) {
    return editRequest(a_parent, [&]() { return MasterModelBase::removeRows(a_row, a_count, a_parent); });
}

}  // namespace calvora
