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

ParametersModel::ParametersModel()
    : MasterModelBase(std::make_shared<MasterModelItem>()),
      m_parametersItem(
          ItemFactory::createItemImpl(getRoot(), ItemFactory::refs::ParametersRef(m_parameters), m_parameters)),
      m_directory(QStringLiteral(".")) {}

ParametersModel::~ParametersModel() = default;

void ParametersModel::openFile() { StandaloneFile::open(texts(), m_directory, m_parameters); }

void ParametersModel::saveFile() { StandaloneFile::save(texts(), m_directory, m_parameters); }

}  // namespace calvora
