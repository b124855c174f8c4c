#include "calvora/MasterModel.h"

MasterModel::MasterModel() : MasterModelBase(std::make_shared<MasterModelItem>()) {}

MasterModel::~MasterModel() = default;
