#pragma once

#include <memory>

#include <QString>

#include "calvora/tree/MasterModelBase.h"
#include "scheduler/model/ObjectiveFunction.h"

namespace calvora {

// The "Edit ObjectiveFunction" dock's model: one objective function of its
// own, opened from and saved to "*.objectiveFunction.xml" files.
class ObjectiveFunctionModel : public MasterModelBase {
    Q_OBJECT
public:
    ObjectiveFunctionModel();
    ~ObjectiveFunctionModel() override;
    ObjectiveFunctionModel(ObjectiveFunctionModel const&) = delete;
    ObjectiveFunctionModel& operator=(ObjectiveFunctionModel const&) = delete;

    scheduler::ObjectiveFunction m_objectiveFunction;
    std::shared_ptr<MasterModelItem> m_objectiveFunctionItem;
    // Where the next file dialog starts.
    QString m_directory;

public slots:
    // Loads a chosen file into the objective function; a failed load raises and keeps it.
    void openFile();
    // Saves the objective function under a chosen name.
    void saveFile();
};

}  // namespace calvora
