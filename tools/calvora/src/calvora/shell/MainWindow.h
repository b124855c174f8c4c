#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
#include "calvora/shell/RandomGeneration.h"
#include "calvora/shell/ResponseBuffer.h"
#include "calvora/shell/SimpleTimer.h"
#include "calvora/tree/ConfigurationModel.h"
#include "calvora/tree/MasterModel.h"
#include "calvora/tree/ObjectiveFunctionModel.h"
#include "calvora/tree/ParametersModel.h"

class QCloseEvent;
class QShowEvent;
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
// MainWindowTools.cpp, the state file in MainWindowState.cpp, random requests
// and the end of the work in MainWindowWork.cpp. It owns every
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
    // Ends the work still going on first (endWork), so nothing refers to the
    // members any more.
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
    bool isGenerating() const { return m_generation != nullptr; }
    // A computation, a reduction or the generation of a random request runs.
    bool isBusy() const { return isComputationRunning() || m_reducing || isGenerating(); }

    // Ends the work still going on, as when the window has closed: stops a
    // generation and a computation (closing the window has asked them to
    // stop already) and waits for their threads, which end at their next
    // question. Returns one line for each failure of that work that no box
    // has told (one after the window was closed): its record is in the log
    // (the refusal's text, or an internal error's record with the stack
    // trace). Nothing is left to end afterwards.
    std::vector<std::string> endWork();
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
    // the window once it has returned. Once closed, a generation and a
    // computation are asked to stop, and their failures are no longer shown
    // in boxes but left to endWork.
    void closeEvent(QCloseEvent* a_event) override;
    void showEvent(QShowEvent* a_event) override;

private:
    void computationReadyImpl();
    void generationFinished();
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
    // What the last computation's worker told of its failure, on its thread,
    // and whether a box has shown it.
    class RunFailure {
    public:
        void note(QString const& a_message) {
            std::lock_guard<std::mutex> const lock(m_mutex);
            m_message = a_message;
        }
        std::optional<QString> getMessage() const {
            std::lock_guard<std::mutex> const lock(m_mutex);
            return m_message;
        }

    private:
        mutable std::mutex m_mutex;
        std::optional<QString> m_message;
    };
    std::shared_ptr<RunFailure> m_runFailure;
    bool m_runFailureShown = false;
    // The window was closed: its work is asked to stop and no box is shown for it.
    bool m_closed = false;
    bool m_reducing = false;
    // The window was closed during the running reduction.
    bool m_reductionStopped = false;
    // The generation of a random request, while it runs.
    std::unique_ptr<RandomGeneration> m_generation;
    // The position in the progress chart of the newest response not shown
    // yet, the timer that shows it and the time of the last showing.
    std::optional<unsigned> m_responseToShow;
    QTimer m_showTimer;
    QElapsedTimer m_lastShown;
};

}  // namespace calvora
