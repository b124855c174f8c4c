#pragma once

#include "calvora/MasterModelBase.h"

// The Explorer model of the workbench.
class MasterModel : public MasterModelBase {
    Q_OBJECT

public:
    MasterModel();
    ~MasterModel() override;
};
