/*
 * Keeps a request and a response, and shows each as one top-level subtree whose rows refer into
 * the stored object. Replacing either removes its top row, assigns the new value and then builds a
 * fresh subtree. Top rows are located by asking the heading item for its row, so no fixed position
 * is assumed.
 */
#include "calvora/MasterModel.h"

#include "calvora/ItemFactory.h"
#include "calvora/RequestItem.h"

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

void MasterModel::setRequest(scheduler::Request const& a_request) {
    // The old rows have to go before the assignment, which may replace the list elements they
    // refer to.
    removeTopRow(*m_requestItem);
    m_request = a_request;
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
    // Position 0 is the childless "type" row, so expansion starts at 1.
    QModelIndex const heading = getResponseModelIndex();
    return {heading, index(1, 0, heading), index(2, 0, heading), index(3, 0, heading)};
}

QModelIndex MasterModel::getRequestModelIndex() const { return createIndexIntern(0, *m_requestItem); }

QModelIndex MasterModel::getResponseModelIndex() const { return createIndexIntern(0, *m_responseItem); }

void MasterModel::removeTopRow(MasterModelItem const& a_heading) {
    removeRows(static_cast<int>(a_heading.getRow()), 1, QModelIndex());
}
