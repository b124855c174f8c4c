#include "calvora/shell/MainWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <QCloseEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include "base/core/DeferredExceptionLog.h"
#include "base/progress/Progress.h"
#include "calvora/CalvoraApp.h"
#include "calvora/GlobalConfiguration.h"
#include "calvora/Logging.h"
#include "calvora/refusals.h"
#include "calvora/shell/AboutBox.h"
#include "calvora/shell/LicenseWindow.h"
#include "calvora/shell/SchedulingWorker.h"
#include "calvora/shell/workbenchFiles.h"
#include "cute/GraduationDecorator.h"
#include "cute/HorizonDecorator.h"
#include "cute/PannableDecorator.h"
#include "cute/RowLabelDecorator.h"
#include "cute/ScalableDecorator.h"
#include "cute/TimelineDecorator.h"
#include "scheduler/schedule.h"
#include "ui_MainWindow.h"

// The icons are compiled into this static library: their registration has to
// be referenced, or the linker leaves it out. Outside the namespace, where the
// registration function is.
static Ui_MainWindow* createForm() {
    Q_INIT_RESOURCE(icons);
    return new Ui_MainWindow;
}

namespace calvora {

namespace {

std::string utf8(QString const& a_text) { return a_text.toUtf8().toStdString(); }

// A run's responses are shown in the Explorer and the chart at most this often.
qint64 const RESPONSE_SHOW_PERIOD_MS = 250;

// Releases from 30 years after 1970 on are shown as dates.
base::PointInTime const EARLIEST_DATE_DISPLAY(946080000);

// Puts the view back as it is before its first fit (unscaled, at the start of
// its scene) and fits it, so an empty chart looks the same however it became
// empty. A chart without content stays unfitted until content comes.
void refitFromScratch(cute::DecorableView& a_view) {
    a_view.resetTransform();
    a_view.setSceneRect(QRectF());
    a_view.horizontalScrollBar()->setValue(a_view.horizontalScrollBar()->minimum());
    a_view.verticalScrollBar()->setValue(a_view.verticalScrollBar()->minimum());
    a_view.notifyAboutChangedScale();
    a_view.fitScene();
}

}  // namespace

MainWindow::MainWindow()
    : QMainWindow(nullptr),
      m_ui(createForm()),
      m_mainScene(m_configurationModel.m_visualizationConfiguration),
      m_playIcon(QStringLiteral(":/icons/play")),
      m_stopIcon(QStringLiteral(":/icons/stop")),
      m_fileActions(*this),
      m_changeQuestions(*this, m_masterModel, m_parametersModel, m_objectiveFunctionModel,
                        [this]() { return m_fileActions.saveRequestAs(); }) {
    m_ui->setupUi(this);

    m_ui->graphicsView->setScene(&m_mainScene);
    m_horizonDecorator = &m_ui->graphicsView->addDecorator<cute::HorizonDecorator>();
    m_rowLabelDecorator = &m_ui->graphicsView->addDecorator<cute::RowLabelDecorator>();
    m_timelineDecorator = &m_ui->graphicsView->addDecorator<cute::TimelineDecorator>();
    m_ui->graphicsView->addDecorator<cute::ScalableDecorator>();
    m_ui->graphicsView->addDecorator<cute::PannableDecorator>();
    m_ui->graphicsView->setRenderHints(QPainter::TextAntialiasing);

    m_ui->progressInfoView->setScene(&m_progressInfo.getScene());
    m_ui->progressInfoView->addDecorator<cute::GraduationDecorator>();
    m_ui->progressInfoView->addDecorator<cute::ScalableDecorator>();
    m_ui->progressInfoView->addDecorator<cute::PannableDecorator>();
    m_ui->progressInfoView->setRenderHints(QPainter::SmoothPixmapTransform);

    Ui_MainWindow& ui = *m_ui;
    GlobalConfiguration* const globalConfiguration = &GlobalConfiguration::instance();
    connect(ui.actionNew, &QAction::triggered, this, &MainWindow::clear);
    connect(ui.actionImportRequest, &QAction::triggered, &m_fileActions, &FileActions::importRequest);
    connect(ui.actionSaveRequest, &QAction::triggered, &m_fileActions, &FileActions::saveRequest);
    connect(ui.actionOpenTestcase, &QAction::triggered, &m_fileActions, &FileActions::openTestcase);
    connect(ui.actionSaveTestcase, &QAction::triggered, &m_fileActions, &FileActions::saveTestcase);
    connect(ui.actionExportCJS, &QAction::triggered, &m_fileActions, &FileActions::exportCJS);
    connect(ui.actionImportXML, &QAction::triggered, &m_fileActions, &FileActions::importXML);
    connect(ui.actionExportXML, &QAction::triggered, &m_fileActions, &FileActions::exportXML);
    connect(ui.actionCalculate, &QAction::triggered, this, &MainWindow::calculate);
    connect(ui.actionCreateRandom, &QAction::triggered, this, &MainWindow::createRandomSchedule);
    connect(ui.actionCalvora, &QAction::triggered, this, &MainWindow::about);
    connect(ui.actionFullScreen, &QAction::triggered, this, &MainWindow::toggleFullScreen);
    connect(ui.actionShowSeconds, &QAction::toggled, globalConfiguration, &GlobalConfiguration::setUseRawSeconds);
    connect(globalConfiguration, &GlobalConfiguration::useRawSecondsToggled, this, &MainWindow::hideTimeline);
    connect(globalConfiguration, &GlobalConfiguration::useRawSecondsToggled, ui.actionShowSeconds,
            &QAction::setChecked);
    connect(ui.actionReduceFailingRequest, &QAction::triggered, this, &MainWindow::reduceFailingRequest);
    connect(ui.actionRemoveUnreferencedResources, &QAction::triggered, this,
            &MainWindow::removeUnreferencedResources);
    connect(ui.actionRemoveUnselectedOperations, &QAction::triggered, this,
            &MainWindow::removeUnselectedOperations);
    connect(ui.actionFitScene, &QAction::triggered, ui.graphicsView, &cute::DecorableView::fitScene);
    connect(ui.actionFitScene, &QAction::triggered, ui.progressInfoView, &cute::DecorableView::fitScene);
    connect(&m_configurationModel, &ConfigurationModel::visualizationConfigurationChanged, this,
            &MainWindow::updateScene);
    connect(ui.progressInfoStopRun, &QPushButton::clicked, this, &MainWindow::toggleStopRun);
    connect(ui.progressInfoSlider, &QSlider::valueChanged, this, &MainWindow::setProgessInfoResponse);
    connect(&m_responseBuffer, &ResponseBuffer::produced, this, &MainWindow::computationReady,
            Qt::QueuedConnection);
    // The file models' slots raise for files that cannot be loaded. Opening
    // a file asks about a changed document first.
    connect(ui.parametersOpen, &QPushButton::clicked, this, [this]() {
        CalvoraApp::guard([this]() {
            if (m_changeQuestions.mayLetGoOfParameters(m_ui->parametersOpen->text())) {
                m_parametersModel.openFile();
            }
        });
    });
    connect(ui.parametersSave, &QPushButton::clicked, this,
            [this]() { CalvoraApp::guard([this]() { m_parametersModel.saveFile(); }); });
    connect(ui.objectiveFunctionOpen, &QPushButton::clicked, this, [this]() {
        CalvoraApp::guard([this]() {
            if (m_changeQuestions.mayLetGoOfObjectiveFunction(m_ui->objectiveFunctionOpen->text())) {
                m_objectiveFunctionModel.openFile();
            }
        });
    });
    connect(ui.objectiveFunctionSave, &QPushButton::clicked, this,
            [this]() { CalvoraApp::guard([this]() { m_objectiveFunctionModel.saveFile(); }); });
    connect(ui.actionShowLicenses, &QAction::triggered, this, &MainWindow::showLicenses);
    connect(&m_masterModel, &MasterModel::responseOutdated, this, &MainWindow::tellIfResponseOutdated);

    ui.treeViewExplorer->setModel(&m_masterModel);
    ui.treeViewConfiguration->setModel(&m_configurationModel);
    ui.treeViewConfiguration->expandToDepth(0);
    ui.parametersView->setModel(&m_parametersModel);
    ui.parametersView->expandToDepth(1);
    ui.objectiveFunctionView->setModel(&m_objectiveFunctionModel);
    ui.objectiveFunctionView->expandToDepth(0);
    // The captions take the width they need, the values the rest.
    for (MasterView* const view :
         {ui.treeViewExplorer, ui.treeViewConfiguration, ui.parametersView, ui.objectiveFunctionView}) {
        view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        view->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    }
    ui.logViewer->setModel(&m_logViewerModel);
    connect(&m_logViewerModel, &LogViewerModel::rowsInserted, ui.logViewer, &QTableView::scrollToBottom);

    ui.progressInfoStopRun->setIcon(m_playIcon);
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this,
            [this]() { CalvoraApp::guard([this]() { showPendingResponse(); }); });
}

MainWindow::~MainWindow() {
    endWork();
    delete m_ui;
}

void MainWindow::closeEvent(QCloseEvent* a_event) {
    // The reduction closes the window again once it has returned to the event
    // loop; the request is asked about then, when it is no longer fixed.
    if (m_reducing) {
        m_reductionStopped = true;
        a_event->ignore();
        return;
    }
    if (!m_changeQuestions.mayClose()) {
        a_event->ignore();
        return;
    }
    QMainWindow::closeEvent(a_event);
    // The work ends while the event loop winds down; endWork waits for it.
    m_closed = true;
    if (m_generation) {
        m_generation->stop();
    }
    if (m_stopFlag) {
        m_stopFlag->store(true);
    }
}

void MainWindow::showEvent(QShowEvent* a_event) {
    m_closed = false;
    QMainWindow::showEvent(a_event);
}

// --- small operations

void MainWindow::setRequest(scheduler::Request a_request) {
    auto const& jobs = a_request.m_scenario.m_jobs;
    bool useRawSeconds = jobs.empty();
    if (!useRawSeconds) {
        auto const earliest = std::min_element(jobs.begin(), jobs.end(), [](auto const& a_lhs, auto const& a_rhs) {
            return a_lhs.m_releaseDate < a_rhs.m_releaseDate;
        });
        useRawSeconds = earliest->m_releaseDate < EARLIEST_DATE_DISPLAY;
    }
    GlobalConfiguration::instance().setUseRawSeconds(useRawSeconds);
    m_progressInfo.clear();
    m_progressScenario.reset();
    refitFromScratch(*m_ui->progressInfoView);
    m_responseToShow.reset();
    m_showTimer.stop();
    m_ui->progressInfoSlider->setMaximum(1);
    m_ui->progressInfoSlider->setEnabled(false);
    m_masterModel.setRequest(std::move(a_request));
    markRequestSaved();
    for (QModelIndex const& index : m_masterModel.getRequestItemsToExpand()) {
        m_ui->treeViewExplorer->expand(index);
    }
    m_ui->graphicsView->fitScene();
}

void MainWindow::setResponse(scheduler::Response const& a_response,
                             std::shared_ptr<scheduler::Scenario const> a_outdatedScenario) {
    m_masterModel.setResponse(a_response, std::move(a_outdatedScenario));
    updateSceneImpl();
    for (QModelIndex const& index : m_masterModel.getResponseItemsToExpand()) {
        m_ui->treeViewExplorer->expand(index);
    }
    m_fileActions.setSchedulerResponse(m_masterModel.getRequest(), m_masterModel.getResponse());
    // While a computation or a reduction runs, the File menu's entries but Exit are off.
    m_ui->actionExportXML->setEnabled(m_fileActions.isZqResponseAvailable() && !isBusy());
}

void MainWindow::updateScene() {
    CalvoraApp::guard([this]() { updateSceneImpl(); });
}

void MainWindow::updateSceneImpl() {
    // An outdated response is drawn with the scenario it was computed for,
    // never with the request's.
    if (m_runScenario) {
        // During a run the chart is built off this thread, from the run's copy of the scenario.
        std::shared_ptr<scheduler::Scenario const> const& outdated = m_masterModel.getOutdatedScenario();
        m_mainScene.updateSceneLater(outdated ? outdated : m_runScenario, m_masterModel.getResponse(),
                                     *m_rowLabelDecorator, *m_horizonDecorator, [this](std::exception_ptr a_error) {
                                         CalvoraApp::guard([this, a_error]() {
                                             if (a_error) {
                                                 std::rethrow_exception(a_error);
                                             }
                                             fitChartIfAppropriate();
                                         });
                                     });
        return;
    }
    m_mainScene.updateScene(m_masterModel.getResponseScenario(), m_masterModel.getResponse(), *m_rowLabelDecorator,
                            *m_horizonDecorator);
    fitChartIfAppropriate();
}

void MainWindow::tellIfResponseOutdated() {
    if (m_masterModel.isResponseOutdated()) {
        statusBar()->showMessage(
            tr("The schedule shown is from before the request was changed; Calculate schedules the request."));
    }
}

void MainWindow::fitChartIfAppropriate() {
    cute::DecorableView& view = *m_ui->graphicsView;
    QRectF const bounds = m_mainScene.getBoundingRect();
    if (bounds.width() > 0 && bounds.height() > 0) {
        view.fitSceneIfAppropriate();
        return;
    }
    // A fit of nothing: the first content drawn is fitted again.
    refitFromScratch(view);
}

void MainWindow::clear() {
    CalvoraApp::guard([this]() {
        if (!isBusy() && m_changeQuestions.mayLetGoOfRequest(m_ui->actionNew->text())) {
            clearImpl();
        }
    });
}

void MainWindow::clearImpl() {
    if (isBusy()) {
        return;
    }
    setRequest(scheduler::Request());
    setResponse(scheduler::Response());
}

void MainWindow::toggleFullScreen() {
    if (isFullScreen()) {
        showNormal();
    } else {
        showFullScreen();
    }
}

void MainWindow::showMessageBox(QString a_header, QString a_message) {
    QMessageBox::warning(nullptr, a_header, a_message, QMessageBox::Ok, QMessageBox::NoButton);
}

void MainWindow::hideTimeline(bool a_hide) {
    m_timelineDecorator->hideTimeline(a_hide);
    m_ui->graphicsView->fitSceneIfAppropriate();
}

void MainWindow::setProgessInfoResponse(int a_index) {
    CalvoraApp::guard([this, a_index]() {
        if (a_index < 1 || static_cast<unsigned>(a_index) > m_progressInfo.getNmbResponses()) {
            return;
        }
        unsigned const position = static_cast<unsigned>(a_index) - 1;
        // The user's choice replaces a response still waiting to be shown.
        m_responseToShow.reset();
        m_showTimer.stop();
        m_progressInfo.setCurrentIndex(position);
        // The run's responses belong to the scenario it had, whatever became of the request since.
        if (m_progressScenario && m_masterModel.getScenarioVersion() != m_progressScenarioVersion) {
            setResponse(m_progressInfo.getResponse(position), m_progressScenario);
            tellIfResponseOutdated();
        } else {
            setResponse(m_progressInfo.getResponse(position));
        }
    });
}

void MainWindow::setMenusEnabled(bool a_enabled) {
    // The File menu itself stays enabled, so that Exit is reachable at any time.
    for (QAction* const action : m_ui->menuFile->actions()) {
        if (action != m_ui->actionExit) {
            action->setEnabled(a_enabled);
        }
    }
    m_ui->actionExportXML->setEnabled(a_enabled && m_fileActions.isZqResponseAvailable());
    m_ui->menuSchedule->setEnabled(a_enabled);
    m_ui->menuTools->setEnabled(a_enabled);
}

void MainWindow::about() const {
    CalvoraApp::guard([]() { AboutBox::exec(); });
}

void MainWindow::showLicenses() {
    CalvoraApp::guard([this]() {
        auto* const window = new LicenseWindow(this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
}

// --- background computation

void MainWindow::calculate() {
    CalvoraApp::guard([this]() { calculateImpl(); });
}

void MainWindow::calculateImpl(std::shared_ptr<scheduler::Request const> a_runRequest) {
    if (isBusy()) {
        return;
    }
    BehaviourConfiguration const& behaviour = m_configurationModel.m_behaviourConfiguration;
    if (behaviour.setRandomSeed) {
        scheduler::Request request = m_masterModel.getRequest();
        auto const nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        request.m_parameters.m_randomSeed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(nanoseconds));
        m_masterModel.setRequest(std::move(request));
        a_runRequest.reset();
    }
    // One copy of the request for the run, shared by the worker and the chart.
    auto const request =
        a_runRequest ? std::move(a_runRequest) : std::make_shared<scheduler::Request const>(m_masterModel.getRequest());
    m_runScenario = std::shared_ptr<scheduler::Scenario const>(request, &request->m_scenario);
    m_progressScenario = m_runScenario;
    m_progressScenarioVersion = m_masterModel.getScenarioVersion();
    m_completeScheduleShown = false;
    m_computationFailed = false;
    m_computationNotRun = false;
    setMenusEnabled(false);
    m_masterModel.setRequestFixed(true);

    m_progressInfo.initialize(m_masterModel.getRequest().m_objectiveFunction, !behaviour.showConstructionSteps,
                              !behaviour.showEachStep);
    refitFromScratch(*m_ui->progressInfoView);
    m_ui->progressInfoSlider->setMaximum(1);
    m_ui->progressInfoStopRun->setIcon(m_stopIcon);

    m_stopFlag = std::make_shared<std::atomic<bool>>(false);
    auto* const thread = new QThread;
    auto* const worker = new SchedulingWorker(request, m_responseBuffer, behaviour.showConstructionSteps,
                                              behaviour.showEachStep, behaviour.showIntermediateSteps, m_stopFlag);
    worker->setRequestFile(QString::fromLatin1(LAST_REQUEST_FILE).toStdWString());
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &SchedulingWorker::process);
    connect(worker, &SchedulingWorker::finished, this, &MainWindow::computationFinished);
    connect(worker, &SchedulingWorker::finished, thread, &QThread::quit);
    connect(worker, &SchedulingWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Before the box, which lets the end of the run through while it is open.
    connect(worker, &SchedulingWorker::notRun, this, [this]() { m_computationNotRun = true; });
    // Noted on the worker's thread too, for a failure that comes when the
    // window has closed and no box shows it any more.
    auto const runFailure = std::make_shared<RunFailure>();
    m_runFailure = runFailure;
    m_runFailureShown = false;
    connect(
        worker, &SchedulingWorker::exceptionThrown, worker,
        [runFailure](QString const&, QString const& a_message) { runFailure->note(a_message); },
        Qt::DirectConnection);
    connect(worker, &SchedulingWorker::exceptionThrown, this, [this](QString const& a_type, QString const& a_message) {
        m_computationFailed = true;
        if (!m_closed) {
            m_runFailureShown = true;
            showMessageBox(a_type, a_message);
        }
    });

    statusBar()->showMessage(tr("Schedule computation started ..."));
    m_timer.restart();
    m_thread = thread;
    thread->start(QThread::InheritPriority);
}

void MainWindow::computationReady() {
    CalvoraApp::guard([this]() { computationReadyImpl(); });
}

void MainWindow::computationReadyImpl() {
    // Each produced() follows one response; after a shut-down there may be none.
    std::optional<scheduler::Response> response = m_responseBuffer.tryConsume();
    if (!response) {
        return;
    }
    m_completeScheduleShown = m_completeScheduleShown || response->m_type == scheduler::ResponseType::Final;
    m_progressInfo.addResponse(std::move(*response));
    int const nmbResponses = static_cast<int>(m_progressInfo.getNmbResponses());
    {
        // The Explorer and the chart follow below: moving the slider only
        // marks the response current.
        QSignalBlocker const blocker(m_ui->progressInfoSlider);
        m_ui->progressInfoSlider->setMaximum(nmbResponses);
        m_ui->progressInfoSlider->setValue(nmbResponses);
    }
    m_progressInfo.setCurrentIndex(static_cast<unsigned>(nmbResponses) - 1);
    m_ui->progressInfoSlider->setEnabled(true);
    m_ui->progressInfoView->fitSceneIfAppropriate();

    // The Explorer and the chart show the newest response, at most once per
    // period: a large schedule takes tens of milliseconds to show, and
    // responses that come faster would keep the window from its input.
    m_responseToShow = static_cast<unsigned>(nmbResponses) - 1;
    if (m_showTimer.isActive()) {
        return;
    }
    qint64 const wait = m_lastShown.isValid() ? RESPONSE_SHOW_PERIOD_MS - m_lastShown.elapsed() : 0;
    if (wait > 0) {
        m_showTimer.start(static_cast<int>(wait));
    } else {
        showPendingResponse();
    }
}

void MainWindow::showPendingResponse() {
    m_showTimer.stop();
    if (!m_responseToShow) {
        return;
    }
    unsigned const position = *m_responseToShow;
    m_responseToShow.reset();
    m_lastShown.start();
    setResponse(m_progressInfo.getResponse(position));
}

void MainWindow::computationFinished() {
    CalvoraApp::guard([this]() { computationFinishedImpl(); });
}

void MainWindow::computationFinishedImpl() {
    std::int64_t const milliSeconds = std::max<std::int64_t>(0, m_timer.elapsedMilliSeconds());
    // The last response (normally the Final one) is shown before the run ends.
    showPendingResponse();
    bool const withoutJobs = m_runScenario->m_jobs.empty();
    m_runScenario.reset();
    m_ui->progressInfoSlider->setEnabled(true);
    m_ui->progressInfoStopRun->setIcon(m_playIcon);
    m_masterModel.setRequestFixed(false);
    setMenusEnabled(true);
    if (m_computationNotRun) {
        // The box has told why.
        QString const text = tr("Schedule computation did not run: the request could not be written to ") +
                             QString::fromLatin1(LAST_REQUEST_FILE) + QLatin1Char('.');
        BASE_LOG(calvora::getLogger(), warning) << utf8(text);
        statusBar()->showMessage(text);
        return;
    }
    QString const duration = QString::number(static_cast<std::uint64_t>(milliSeconds)) + tr(" ms.");
    if (m_computationFailed) {
        // The box has told why.
        QString const text = tr("Schedule computation failed after ") + duration;
        BASE_LOG(calvora::getLogger(), warning) << utf8(text);
        statusBar()->showMessage(text);
        return;
    }
    QString text = tr("Schedule computation took ") + duration;
    BASE_LOG(calvora::getLogger(), info) << utf8(text);
    // Stopped before a construction completed: the tree shows no Final response.
    if (!m_completeScheduleShown) {
        QString const missing = tr("No complete schedule was found.");
        BASE_LOG(calvora::getLogger(), warning) << utf8(missing);
        text += QLatin1Char(' ') + missing;
    } else if (withoutJobs) {
        // The engine's warning, which the log view shows as well.
        text += QLatin1Char(' ') + QString::fromUtf8(scheduler::NO_JOB_WARNING);
    }
    statusBar()->showMessage(text);
}

void MainWindow::toggleStopRun() {
    if (m_generation) {
        m_generation->stop();
        return;
    }
    if (isComputationRunning()) {
        // The worker may already be gone: the flag is shared.
        if (m_stopFlag) {
            m_stopFlag->store(true);
        }
        return;
    }
    calculate();
}

}  // namespace calvora
