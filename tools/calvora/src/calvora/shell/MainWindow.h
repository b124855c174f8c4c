#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "calvora/shell/ChangeQuestions.h"
#include "calvora/shell/FileActions.h"
#include "calvora/shell/LogViewerModel.h"
#include "calvora/shell/MainScene.h"
#include "calvora/shell/ProgressInfo.h"
#include "calvora/shell/ResponseBuffer.h"
#include "calvora/shell/SimpleTimer.h"
#include "calvora/tree/ConfigurationModel.h"
#include "calvora/tree/MasterModel.h"
#include "calvora/tree/ObjectiveFunctionModel.h"
#include "calvora/tree/ParametersModel.h"

class QCloseEvent;
class QThread;
class Ui_MainWindow;
namespace cute {
class HorizonDecorator;
class RowLabelDecorator;
class TimelineDecorator;
}  // namespace cute

namespace calvora {

// The workbench's main window: the Gantt chart in the centre, the Explorer,
// Configuration, Progress Info, LogViewer, Edit Parameters and Edit
// ObjectiveFunction docks around it, the menus and the background
// computation; the File menu's files are FileActions', the questions about
// changed documents ChangeQuestions'. The Tools menu's slots are in
// MainWindowTools.cpp, the state file in MainWindowState.cpp. It owns every
// model and both scenes. The request stays fixed while a computation or a
// reduction runs: the slots that could change it return at once and the
// Explorer refuses edits of the request.
//
// Every slot catches what its work throws and shows it through
// CalvoraApp::showException, so no exception leaves a slot through Qt.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow();
    // Ends a running computation first: stops it, releases the hand-off and
    // waits for its thread, so nothing refers to the members any more.
    ~MainWindow() override;
    MainWindow(MainWindow const&) = delete;
    MainWindow& operator=(MainWindow const&) = delete;

    // Makes the request the current one: chooses the time display after its
    // earliest release date, resets the progress chart, rebuilds the
    // Explorer's request rows and refits the chart. It counts as unchanged
    // (as opened, imported or generated).
    void setRequest(scheduler::Request a_request);
    // Shows the response in the Explorer and the chart and hands it to the ZQ
    // export. When the chart fails, the exception leaves after the model took
    // the response. A response of an earlier scenario than the request's is
    // given with that scenario: it is shown as outdated and drawn with it.
    void setResponse(scheduler::Response const& a_response,
                     std::shared_ptr<scheduler::Scenario const> a_outdatedScenario = nullptr);

    // Reads the state file; a missing or broken file gives the default dock
    // layout (each of the file's parts is taken only when read whole) and a
    // broken one a warning with the reason. Throws nothing.
    void restoreCalvoraState(std::wstring const& a_fileName);
    // Writes the state file atomically.
    void saveCalvoraState(std::wstring const& a_fileName) const;
    static std::string persistence_getRootName() { return "MainWindow"; }
    template <typename Archive>
    void serialize(Archive& a_archive, unsigned int a_version);

    bool isComputationRunning() const { return m_runScenario != nullptr; }
    // A computation, a reduction or the generation of a random request runs.
    bool isBusy() const { return isComputationRunning() || m_reducing || m_generating; }
    Ui_MainWindow& getUi() const { return *m_ui; }
    MasterModel& getMasterModel() { return m_masterModel; }
    ConfigurationModel& getConfigurationModel() { return m_configurationModel; }
    ParametersModel& getParametersModel() { return m_parametersModel; }
    ObjectiveFunctionModel& getObjectiveFunctionModel() { return m_objectiveFunctionModel; }
    ProgressInfo& getProgressInfo() { return m_progressInfo; }
    MainScene& getMainScene() { return m_mainScene; }
    LogViewerModel& getLogViewerModel() { return m_logViewerModel; }
    cute::TimelineDecorator& getTimelineDecorator() const { return *m_timelineDecorator; }
    FileActions& getFileActions() { return m_fileActions; }

    // The questions about changed documents; the request counts as changed
    // (the window's title shows it) from any change until it is saved,
    // opened, imported or generated.
    ChangeQuestions& getChangeQuestions() { return m_changeQuestions; }
    bool isRequestChanged() const { return m_changeQuestions.isRequestChanged(); }
    void markRequestSaved() { m_changeQuestions.markRequestSaved(); }

    // The work of clear() and calculate(), for callers that show what it
    // throws themselves.
    void clearImpl();
    // a_runRequest, when given, is a copy of the shown request made elsewhere for the run.
    void calculateImpl(std::shared_ptr<scheduler::Request const> a_runRequest = nullptr);

public slots:
    void createRandomSchedule();
    void calculate();
    void about() const;
    void clear();
    void updateScene();
    void computationReady();
    void computationFinished();
    void toggleFullScreen();
    void toggleStopRun();
    void setProgessInfoResponse(int a_index);
    void showMessageBox(QString a_header, QString a_message);
    void reduceFailingRequest();
    void removeUnreferencedResources();
    void removeUnselectedOperations();
    void showLicenses();
    void hideTimeline(bool a_hide);
    // Says in the status bar that the schedule shown is from before the
    // request was changed, when it is.
    void tellIfResponseOutdated();

protected:
    // A changed request and a changed objective function are asked about
    // first (ChangeQuestions::mayClose).
    // Closing during a reduction ends it before its next attempt and closes
    // the window once it has returned.
    void closeEvent(QCloseEvent* a_event) override;

private:
    void computationReadyImpl();
    void computationFinishedImpl();
    void reduceFailingRequestImpl();
    void removeUnselectedOperationsImpl();
    void updateSceneImpl();
    // Fits the chart view to the chart unless the user has moved it. An empty
    // chart is shown as before the first drawing (unscaled, at the start of
    // the scene), not in the zoom and place of the last one.
    void fitChartIfAppropriate();
    // Enables or disables the menus Schedule and Tools and the File menu's
    // entries but Exit.
    void setMenusEnabled(bool a_enabled);
    // Stops a running computation and waits for its thread.
    void endComputation();
    void applyDefaultLayout();
    // Shows the response of the run that waits to be shown, if any.
    void showPendingResponse();

    Ui_MainWindow* m_ui;
    MainScene m_mainScene;
    MasterModel m_masterModel;
    ConfigurationModel m_configurationModel;
    ParametersModel m_parametersModel;
    ObjectiveFunctionModel m_objectiveFunctionModel;
    ProgressInfo m_progressInfo;
    ResponseBuffer m_responseBuffer;
    QIcon m_playIcon;
    QIcon m_stopIcon;
    // The running computation's scenario, from which the chart is built in the
    // background; none while no computation runs.
    std::shared_ptr<scheduler::Scenario const> m_runScenario;
    // The scenario of the responses in the progress chart, and the request's
    // scenario version it was; none while the chart is empty.
    std::shared_ptr<scheduler::Scenario const> m_progressScenario;
    std::uint64_t m_progressScenarioVersion = 0;
    // The running or last computation handed over its Final response; it
    // failed; it did not start, as its request file could not be written.
    bool m_completeScheduleShown = false;
    bool m_computationFailed = false;
    bool m_computationNotRun = false;
    SimpleTimer m_timer;
    LogViewerModel m_logViewerModel;
    FileActions m_fileActions;
    ChangeQuestions m_changeQuestions;
    cute::HorizonDecorator* m_horizonDecorator = nullptr;
    cute::RowLabelDecorator* m_rowLabelDecorator = nullptr;
    cute::TimelineDecorator* m_timelineDecorator = nullptr;
    // The running computation's thread and its stop flag, shared with the worker.
    QPointer<QThread> m_thread;
    std::shared_ptr<std::atomic<bool>> m_stopFlag;
    bool m_reducing = false;
    // The window was closed during the running reduction.
    bool m_reductionStopped = false;
    // A random request is being generated, on this thread.
    bool m_generating = false;
    QPointer<QThread> m_generationThread;
    // The position in the progress chart of the newest response not shown
    // yet, the timer that shows it and the time of the last showing.
    std::optional<unsigned> m_responseToShow;
    QTimer m_showTimer;
    QElapsedTimer m_lastShown;
};

}  // namespace calvora
