/*
 * Keeps one objective function, the tree item that shows it and a mark for unsaved edits. The
 * edited signal sets the mark; openFile and saveFile clear it only after StandaloneFile reports
 * success.
 */
#include "calvora/tree/ObjectiveFunctionModel.h"

#include "calvora/tree/ItemFactory.h"
#include "calvora/tree/StandaloneFile.h"

namespace calvora {

namespace {

StandaloneFile::Texts const& texts() {
    // Built at the first call, so the texts keep the language in use at that time.
    static StandaloneFile::Texts const texts{ObjectiveFunctionModel::tr("Objective Function (*.objectiveFunction.xml)"),
                                             ObjectiveFunctionModel::tr("Open objective function"),
                                             ObjectiveFunctionModel::tr("Save objective function"),
                                             ObjectiveFunctionModel::tr("Loaded objective function from '"),
                                             ObjectiveFunctionModel::tr("Saved objective function as '")};
    return texts;
}

}  // namespace

// The item is made from m_objectiveFunction, which therefore has to stay declared before
// m_objectiveFunctionItem: members are initialised in the order of declaration.
ObjectiveFunctionModel::ObjectiveFunctionModel()
    : MasterModelBase(std::make_shared<MasterModelItem>()),
      m_objectiveFunctionItem(ItemFactory::createItemImpl(
          getRoot(), ItemFactory::refs::ObjectiveFunctionRef(m_objectiveFunction), m_objectiveFunction)),
      m_directory(QStringLiteral(".")) {
    connect(this, &MasterModelBase::edited, this, [this]() { m_changed = true; });
}

ObjectiveFunctionModel::~ObjectiveFunctionModel() = default;

bool ObjectiveFunctionModel::openFile() {
    if (!StandaloneFile::open(texts(), m_directory, m_objectiveFunction)) {
        return false;
    }
    // A cancelled dialog or an exception leaves before this line, so the mark of earlier edits
    // stays.
    m_changed = false;
    return true;
}

bool ObjectiveFunctionModel::saveFile() {
    if (!StandaloneFile::save(texts(), m_directory, m_objectiveFunction)) {
        return false;
    }
    m_changed = false;
    return true;
}

}  // namespace calvora
