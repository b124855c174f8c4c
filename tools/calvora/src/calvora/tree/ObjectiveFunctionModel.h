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

    // The objective function has been edited in the tree since it was last
    // saved or opened (or since the model was made).
    bool isChanged() const { return m_changed; }

public slots:
    // Loads a chosen file into the objective function; a failed load raises
    // and keeps it. True when a file was loaded (the objective function is
    // unchanged then), false when the dialog was cancelled.
    bool openFile();
    // Saves the objective function under a chosen name: true when it was
    // written (the objective function is unchanged then), false when the
    // dialog was cancelled; a failed write raises.
    bool saveFile();

private:
    bool m_changed = false;
};

}  // namespace calvora
