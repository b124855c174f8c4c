#pragma once

#include <memory>

#include <QString>

#include "calvora/tree/MasterModelBase.h"
#include "scheduler/model/Parameters.h"

namespace calvora {

// The "Edit Parameters" dock's model: one parameter set of its own, opened
// from and saved to "*.parameters.xml" files.
class ParametersModel : public MasterModelBase {
    Q_OBJECT
public:
    ParametersModel();
    ~ParametersModel() override;
    ParametersModel(ParametersModel const&) = delete;
    ParametersModel& operator=(ParametersModel const&) = delete;

    scheduler::Parameters m_parameters;
    std::shared_ptr<MasterModelItem> m_parametersItem;
    // Where the next file dialog starts.
    QString m_directory;

public slots:
    // Loads a chosen file into the parameters; a failed load raises and keeps them.
    void openFile();
    // Saves the parameters under a chosen name.
    void saveFile();
};

}  // namespace calvora
