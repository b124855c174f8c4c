#include "calvora/tree/MasterModel.h"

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
    m_responseItem.reset();
    m_requestItem.reset();
    getRoot()->removeChildren();
}

void MasterModel::setRequest(scheduler::Request a_request) {
    removeTopRow(*m_requestItem);
    m_request = std::move(a_request);
    m_requestItem = addItem(RequestItem::create(getRoot(), m_request));
}

void MasterModel::setResponse(scheduler::Response const& a_response) {
    removeTopRow(*m_responseItem);
    m_response = a_response;
    m_responseItem =
        addItem(ItemFactory::createItemImpl(getRoot(), ItemFactory::refs::ResponseRef(m_response), m_response));
}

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
    removeRows(static_cast<int>(a_heading.getRow()), 1, QModelIndex());
}

bool MasterModel::isFixed(QModelIndex const& a_index) const {
    if (!m_requestFixed || !a_index.isValid()) {
        return false;
    }
    QModelIndex topLevel = a_index;
    while (topLevel.parent().isValid()) {
        topLevel = topLevel.parent();
    }
    return getItem(topLevel) == m_requestItem.get();
}

bool MasterModel::setData(QModelIndex const& a_index, QVariant const& a_value, int a_role) {
    if (isFixed(a_index)) {
        return false;
    }
    return MasterModelBase::setData(a_index, a_value, a_role);
}

Qt::ItemFlags MasterModel::flags(QModelIndex const& a_index) const {
    Qt::ItemFlags flags = MasterModelBase::flags(a_index);
    if (isFixed(a_index)) {
        flags &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
    return flags;
}

bool MasterModel::insertRows(int a_row, int a_count, QModelIndex const& a_parent) {
    if (isFixed(a_parent)) {
        return false;
    }
    return MasterModelBase::insertRows(a_row, a_count, a_parent);
}

bool MasterModel::removeRows(int a_row, int a_count, QModelIndex const& a_parent) {
    if (isFixed(a_parent)) {
        return false;
    }
    return MasterModelBase::removeRows(a_row, a_count, a_parent);
}

}  // namespace calvora
