/*
 * Keeps one parameter set with its tree item and tracks whether it differs from its file by a mark
 * that edits set and a successful open or save clears.
 */
#include "calvora/tree/ParametersModel.h"

#include "calvora/tree/ItemFactory.h"
#include "calvora/tree/StandaloneFile.h"

namespace calvora {

namespace {

StandaloneFile::Texts const& texts() {
    static StandaloneFile::Texts const texts{
        ParametersModel::tr("Parameters (*.parameters.xml)"), ParametersModel::tr("Open parameters"),
        ParametersModel::tr("Save parameters"), ParametersModel::tr("Loaded parameters from '"),
        ParametersModel::tr("Saved parameters as '")};
    return texts;
}

}  // namespace

// The root exists once the base is built, and m_parameters is declared before m_parametersItem;
// the item needs both.
ParametersModel::ParametersModel()
    : MasterModelBase(std::make_shared<MasterModelItem>()),
      m_parametersItem(
          ItemFactory::createItemImpl(getRoot(), ItemFactory::refs::ParametersRef(m_parameters), m_parameters)),
      m_directory(QStringLiteral(".")) {
    connect(this, &MasterModelBase::edited, this, [this]() { m_changed = true; });
}

ParametersModel::~ParametersModel() = default;

bool ParametersModel::openFile() {
    if (!StandaloneFile::open(texts(), m_directory, m_parameters)) {
        return false;
    }
    // Cleared after the load, so an edited signal sent during it leaves no mark behind.
    m_changed = false;
    return true;
}

bool ParametersModel::saveFile() {
    if (!StandaloneFile::save(texts(), m_directory, m_parameters)) {
        return false;
    }
    // Reached only once the file is written; after a cancelled dialog or a failed write the set
    // still counts as changed.
    m_changed = false;
    return true;
}

}  // namespace calvora
