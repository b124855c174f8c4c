/*
 * Holds the links between a tree row and its parent and children, and gives the answers of a row
 * that shows nothing, takes no edits and has no list index. isDeletable and getRow ask the parent
 * through the weak link, so their answers depend on it still being alive. Children can be left to
 * a builder, which takePendingChildren runs once before it hands the rows out and leaves the item
 * without children.
 */
#include "calvora/tree/MasterModelItem.h"

#include <algorithm>
#include <stdexcept>

#include <QAction>
#include <QMenu>
#include <QModelIndex>

#include "base/core/AssertionChecker.h"
#include "base/core/raise.h"
#include "calvora/tree/MasterModel.h"

namespace calvora {

namespace {
char const* const DELETE_TEXT = "Delete";
}

MasterModelItem::MasterModelItem(std::weak_ptr<MasterModelItem> a_parent) : m_parent(std::move(a_parent)) {}

// Children first, then the parent link (members go in reverse order).
MasterModelItem::~MasterModelItem() = default;

QVariant MasterModelItem::data(int /*a_row*/, int /*a_column*/, int /*a_role*/) const { return QVariant(); }

bool MasterModelItem::setData(int /*a_column*/, QVariant const& /*a_value*/, int /*a_role*/) { return false; }

bool MasterModelItem::isEditable() const { return false; }

bool MasterModelItem::isCheckable() const { return false; }

// A row whose parent is gone counts as not deletable, like a root.
bool MasterModelItem::isDeletable() const {
    std::shared_ptr<MasterModelItem> const parent = m_parent.lock();
    return parent != nullptr && parent->isContainerItem();
}

bool MasterModelItem::isEnumeration() const { return false; }

QStringList MasterModelItem::getEnumerationValues() const { return QStringList(); }

bool MasterModelItem::isContainerItem() const { return false; }

unsigned MasterModelItem::getIndexLevel() const { return 0; }

void MasterModelItem::offsetIndex(unsigned /*a_indexLevel*/, int /*a_diff*/) {}

void MasterModelItem::remove(unsigned /*a_indexLevel*/) {}

void MasterModelItem::fillContextMenu(QMenu& a_menu) const {
    if (isDeletable()) {
        a_menu.addAction(DELETE_TEXT);
    }
}

// The action is recognised by its text alone, so this must compare with the same constant that
// fillContextMenu adds.
void MasterModelItem::processContextMenuAction(QAction& a_action, MasterModel& a_model, QModelIndex a_index) {
    if (a_action.text() == DELETE_TEXT) {
        a_model.removeRows(a_index.row(), 1, a_index.parent());
    }
}

void MasterModelItem::insertRows(unsigned /*a_row*/, unsigned /*a_count*/) {
    base::raise<std::runtime_error>("This item Type can not insert rows");
}

// Empty entries still count as rows: in {null, A} the row of A is 1. A child that its parent does
// not list, as between takePendingChildren and insertChild, raises.
unsigned MasterModelItem::getRow() const {
    std::shared_ptr<MasterModelItem> const parent = m_parent.lock();
    if (parent == nullptr) {
        return 0;
    }
    // The position in the children list is the row; empty entries are passed over.
    std::vector<std::shared_ptr<MasterModelItem>> const& siblings = parent->m_children;
    for (std::size_t row = 0; row < siblings.size(); ++row) {
        if (siblings[row] != nullptr && siblings[row].get() == this) {
            return static_cast<unsigned>(row);
        }
    }
    base::raise<std::runtime_error>("Invalid state: Parent to child mismatch in tree.");
}

std::vector<std::shared_ptr<MasterModelItem>> MasterModelItem::takePendingChildren() {
    // The builder leaves the member before it runs, so hasPendingChildren is false during the
    // build and a builder that throws is not run again. A moved-from std::function may still hold
    // something, hence the explicit nullptr.
    std::function<void()> const builder = std::move(m_childBuilder);
    m_childBuilder = nullptr;
    if (builder) {
        builder();
    }
    return std::move(m_children);
}

void MasterModelItem::addChild(std::shared_ptr<MasterModelItem> a_child) {
    // An empty pointer has a use count of 0. The child's own parent link is not set here; it has
    // to name this item already, or getRow searches the wrong list.
    BASE_ASSERT(a_child.use_count() > 0);
    m_children.push_back(std::move(a_child));
}

void MasterModelItem::insertChild(std::shared_ptr<MasterModelItem> a_child, unsigned a_index) {
    m_children.insert(m_children.begin() + a_index, std::move(a_child));
}

// a_child must not refer to an entry of m_children itself: std::remove shifts entries while it
// still compares with it.
void MasterModelItem::removeChild(std::shared_ptr<MasterModelItem> const& a_child) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), a_child), m_children.end());
}

void MasterModelItem::removeChildren() { m_children.clear(); }

}  // namespace calvora
