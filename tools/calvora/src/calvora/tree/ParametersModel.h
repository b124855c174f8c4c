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

    // The parameter set has been edited in the tree since it was last saved
    // or opened (or since the model was made); the state file keeps the mark.
    bool isChanged() const { return m_changed; }
    void setChanged(bool a_changed) { m_changed = a_changed; }

public slots:
    // Loads a chosen file into the parameters; a failed load raises and keeps
    // them. True when a file was loaded (the parameter set is unchanged
    // then), false when the dialog was cancelled.
    bool openFile();
    // Saves the parameters under a chosen name: true when they were written
    // (the parameter set is unchanged then), false when the dialog was
    // cancelled; a failed write raises.
    bool saveFile();

private:
    bool m_changed = false;
};

}  // namespace calvora
