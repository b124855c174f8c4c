// The workbench while it computes: the main window schedules a request on
// several threads, the user-interface thread shows every response the worker
// lets through, and a 50 ms timer on that thread measures how long it is kept
// from its events. After the run time the run/stop button stops the run.
//
//   workbench_run_bench [--seconds S] [--threads T] [--instance FILE] [--jobs N --machines M]
//   workbench_run_bench --generate N [--seconds S] [--threads T]
//
// With --generate: Create Random on N generated jobs, dock tabs switched during
// the run, then Exit (see runGenerated).
//
// Without --instance or --jobs both cases run: ta01 and a generated job shop
// of 1,000 jobs x 20 machines. Prints one key=value line per case, with "-"
// for the makespan when the last response shown holds no schedule
// (bench::Figure); exits with 1 when a run does not end as it should (no
// responses, slider and responses out of step, last response not Final), and
// with 1 on a bad argument: every number is checked before any work
// (base::commandLine). The program runs unattended: a message box the window
// shows is closed at once, and a run that fails or does not start (a request
// the engine refuses) ends its case at once with exit code 1, its refusal told
// by the window's record (and on standard error where the log settings send
// records elsewhere). SIGINT or SIGTERM ends the run in progress as its button
// would, and the program with 128 plus the signal, leaving no temporary file.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include "base/log/Logging.h"
#include "base/progress/Progress.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/runReportingErrors.h"
#include "base/text/commandLineNumbers.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/tree/MasterModel.h"
#include "common/Figure.h"
#include "common/JobShop.h"
#include "common/readRequests.h"
#include "common/runProgram.h"
#include "generator/RandomRequestGeneratorConfiguration.h"
#include "importer/Collection.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

using calvora::MainWindow;
using calvora::MasterModel;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point a_from, Clock::time_point a_to) {
    return std::chrono::duration<double, std::milli>(a_to - a_from).count();
}

// Times the event delivery of the user-interface thread: every queued slot
// call delivered to the main window (the hand-off of each response through
// computationReady, and the end of the run) and all outermost deliveries
// together (the thread's busy time, painting included).
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Measures only what the user-interface thread delivers: the computation's
    // threads deliver their own events through here too, and the figures are
    // this thread's alone.
    bool notify(QObject* a_receiver, QEvent* a_event) override {
        if (QThread::currentThread() != thread()) {
            return QApplication::notify(a_receiver, a_event);
        }
        bool const outermost = m_depth == 0;
        bool const handOff = m_window != nullptr && a_receiver == m_window && a_event->type() == QEvent::MetaCall;
        Clock::time_point const start = Clock::now();
        ++m_depth;
        bool result = false;
        try {
            result = QApplication::notify(a_receiver, a_event);
        } catch (...) {
            --m_depth;
            throw;
        }
        --m_depth;
        double const milliseconds = millisecondsBetween(start, Clock::now());
        if (handOff) {
            m_callMilliseconds.push_back(milliseconds);
        }
        if (outermost) {
            m_busyMilliseconds += milliseconds;
        }
        return result;
    }

    QObject* m_window = nullptr;
    std::vector<double> m_callMilliseconds;
    double m_busyMilliseconds = 0;

private:
    int m_depth = 0;
};

// Closes each message box as soon as it is shown and keeps its text: no one
// is there to close it, and a box waits for its button.
class UnattendedBoxes : public QObject {
public:
    UnattendedBoxes() { qApp->installEventFilter(this); }
    ~UnattendedBoxes() override { qApp->removeEventFilter(this); }
    UnattendedBoxes(UnattendedBoxes const&) = delete;
    UnattendedBoxes& operator=(UnattendedBoxes const&) = delete;

    // The texts of the boxes shown since the last take, in order.
    std::vector<std::string> take() { return std::exchange(m_texts, {}); }

protected:
    bool eventFilter(QObject* a_watched, QEvent* a_event) override {
        if (a_event->type() == QEvent::Show) {
            if (auto* const box = qobject_cast<QMessageBox*>(a_watched)) {
                m_texts.push_back(box->text().toStdString());
                // Closed from the box's own event loop, once it runs.
                QPointer<QMessageBox> const target(box);
                QTimer::singleShot(0, box, [target] {
                    if (target != nullptr) {
                        target->done(QMessageBox::Ok);
                    }
                });
            }
        }
        return QObject::eventFilter(a_watched, a_event);
    }

private:
    std::vector<std::string> m_texts;
};

template <typename T>
T& child(QObject& a_parent, char const* a_name) {
    T* const found = a_parent.findChild<T*>(QString::fromLatin1(a_name));
    if (found == nullptr) {
        std::cerr << "The main window has no " << a_name << ".\n";
        std::exit(1);
    }
    return *found;
}

// Lets events through until a_done() holds or a_limitMs pass; false on the
// limit, and at once once a signal asked to stop.
template <typename Predicate>
bool runEventsUntil(Predicate a_done, int a_limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!a_done()) {
        if (timer.elapsed() > a_limitMs || base::Interruption::isRequested()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

struct Case {
    std::string m_name;
    scheduler::Request m_request;
};

bool runCase(TimingApplication& a_application, UnattendedBoxes& a_boxes, Case const& a_case, unsigned a_threads,
             double a_seconds) {
    scheduler::Request request = a_case.m_request;
    request.m_parameters.m_maxNmbThreads = a_threads;
    // Runs until stopped: a construction and its local search, over and over.
    request.m_parameters.m_nmbInitialSolutions = 1000000;

    MainWindow window;
    window.show();
    window.setRequest(request);
    window.setResponse(scheduler::Response());
    auto& calculate = child<QAction>(window, "actionCalculate");
    auto& menuSchedule = child<QMenu>(window, "menuSchedule");
    auto& slider = child<QSlider>(window, "progressInfoSlider");
    auto& stopRun = child<QAbstractButton>(window, "progressInfoStopRun");
    auto* const master = dynamic_cast<MasterModel*>(child<QTreeView>(window, "treeViewExplorer").model());
    if (master == nullptr) {
        std::cerr << "The Explorer shows no request model.\n";
        return false;
    }
    bool finished = false;
    bool failed = false;
    QObject::connect(window.statusBar(), &QStatusBar::messageChanged, [&finished, &failed](QString const& a_text) {
        bool const unsuccessful = a_text.startsWith(QStringLiteral("Schedule computation failed")) ||
                                  a_text.startsWith(QStringLiteral("Schedule computation did not run"));
        failed = failed || unsuccessful;
        finished = finished || unsuccessful || a_text.startsWith(QStringLiteral("Schedule computation took "));
    });
    runEventsUntil([] { return false; }, 200);  // first paint and layout

    std::vector<Clock::time_point> ticks;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ticks.push_back(Clock::now()); });
    a_application.m_window = &window;
    a_application.m_callMilliseconds.clear();
    double const busyBefore = a_application.m_busyMilliseconds;

    a_boxes.take();
    Clock::time_point const start = Clock::now();
    ticks.push_back(start);
    ticker.start();
    calculate.trigger();
    if (menuSchedule.isEnabled()) {
        std::cerr << a_case.m_name << ": Calculate started no computation.\n";
        return false;
    }
    int const limitMs = static_cast<int>(a_seconds * 1000) + 600000;
    // The run time, and at least one complete schedule, so that stopping gives
    // a Final one; a run that ends by itself (it failed) is not stopped.
    bool const ran = runEventsUntil(
        [&] {
            return finished || (millisecondsBetween(start, Clock::now()) >= a_seconds * 1000 &&
                                master->getResponse().holdsSchedule());
        },
        limitMs);
    bool const stopped = !finished;
    Clock::time_point const stopClicked = Clock::now();
    if (stopped) {
        stopRun.click();
    }
    bool const ended = runEventsUntil([&finished] { return finished; }, 600000);
    if (base::Interruption::isRequested()) {
        return false;
    }
    Clock::time_point const end = Clock::now();
    ticks.push_back(end);
    ticker.stop();
    a_application.m_window = nullptr;
    double const busyMs = a_application.m_busyMilliseconds - busyBefore;

    double longestGap = 0;
    for (std::size_t k = 1; k < ticks.size(); ++k) {
        longestGap = std::max(longestGap, millisecondsBetween(ticks[k - 1], ticks[k]));
    }
    std::vector<double> const& calls = a_application.m_callMilliseconds;
    double callTotal = 0;
    double callMax = 0;
    for (double const ms : calls) {
        callTotal += ms;
        callMax = std::max(callMax, ms);
    }
    // The slider's range is 1 to 1 also before the first response.
    int const responses = static_cast<int>(window.getProgressInfo().getNmbResponses());
    scheduler::Response const& last = master->getResponse();
    std::size_t nmbOperations = 0;
    for (scheduler::Job const& job : request.m_scenario.m_jobs) {
        nmbOperations += job.m_operations.size();
    }
    std::cout << "case=" << a_case.m_name << " jobs=" << request.m_scenario.m_jobs.size()
              << " operations=" << nmbOperations << " threads=" << a_threads
              << " runSeconds=" << millisecondsBetween(start, stopClicked) / 1000
              << " responsesShown=" << responses << " longestTimerGapMs=" << longestGap
              << " gapBudgetMs=200 withinBudget=" << (longestGap <= 200 ? "yes" : "no")
              << " uiBusyMsPerResponse="
              << bench::figureIf(responses > 0, [&](std::ostream& a_out) { a_out << busyMs / responses; })
              << " handOffMsMean="
              << bench::figureIf(!calls.empty(), [&](std::ostream& a_out) { a_out << callTotal / calls.size(); })
              << " handOffMsMax=" << callMax << " stopLatencyMs="
              << bench::figureIf(stopped,
                                 [&](std::ostream& a_out) { a_out << millisecondsBetween(stopClicked, end); })
              << " lastType=" << last.m_type << " makespan="
              << bench::scheduleFigure(last, [&last](std::ostream& a_out) { a_out << last.m_indicators.m_makespan; })
              << '\n';

    std::vector<std::string> const boxes = a_boxes.take();
    if (failed || !boxes.empty()) {
        // The window's record told why; standard error has it only where the
        // log settings send records there.
        if (!base::log::reachesStandardError()) {
            for (std::string const& text : boxes) {
                std::cerr << a_case.m_name << ": " << text << '\n';
            }
            std::cerr << a_case.m_name << ": " << window.statusBar()->currentMessage().toStdString() << '\n';
        }
        return false;
    }
    bool ok = true;
    if (!ran || !ended) {
        std::cerr << a_case.m_name << ": the run did not end within the time limit.\n";
        ok = false;
    }
    if (responses < 1 || !slider.isEnabled()) {
        std::cerr << a_case.m_name << ": no response was shown.\n";
        ok = false;
    } else if (slider.maximum() != responses) {
        std::cerr << a_case.m_name << ": the slider reaches " << slider.maximum() << " of " << responses
                  << " responses.\n";
        ok = false;
    }
    if (last.m_type != scheduler::ResponseType::Final) {
        std::cerr << a_case.m_name << ": the last response shown is not Final.\n";
        ok = false;
    }
    if (!menuSchedule.isEnabled()) {
        std::cerr << a_case.m_name << ": the menus stay blocked after the run.\n";
        ok = false;
    }
    // Each response shown came through one queued call.
    if (calls.size() < static_cast<std::size_t>(responses)) {
        std::cerr << a_case.m_name << ": " << calls.size() << " queued calls for " << responses
                  << " responses.\n";
        ok = false;
    }
    return ok;
}

// Create Random (F4) on a generated request of a_jobs jobs (the generator's
// defaults otherwise, list scheduling and runs until stopped), a run of a_seconds during which the Explorer and the
// Configuration tabs are switched every 300 ms, then Exit. Reports the longest
// gap of the 50 ms timer while F4 is handled and the run starts, the longest
// tab switch and gap during the run, and the time Exit takes until the window
// is gone and the run has ended.
bool runGenerated(TimingApplication& a_application, unsigned a_jobs, unsigned a_threads, double a_seconds) {
    (void)a_application;
    auto window = std::make_unique<MainWindow>();
    window->show();
    generator::RandomRequestGeneratorConfiguration& generator =
        window->getConfigurationModel().m_generatorConfiguration;
    generator.m_nmbJobs = {a_jobs, a_jobs};
    generator.m_parameters.m_maxNmbThreads = a_threads;
    // Complete schedules within a second, then the local search's improvements:
    // every response shown is a whole schedule of all jobs.
    generator.m_parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    generator.m_parameters.m_nmbInitialSolutions = 1000000;
    auto& createRandom = child<QAction>(*window, "actionCreateRandom");
    auto& explorer = child<QDockWidget>(*window, "dockExplorer");
    auto& configuration = child<QDockWidget>(*window, "dockConfiguration");
    runEventsUntil([] { return false; }, 300);  // first paint and layout

    std::vector<Clock::time_point> ticks;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ticks.push_back(Clock::now()); });
    auto const longestGap = [&ticks](Clock::time_point a_from, Clock::time_point a_to) {
        double longest = 0;
        Clock::time_point previous = a_from;
        for (Clock::time_point const tick : ticks) {
            if (tick <= a_from) {
                continue;
            }
            if (tick > a_to) {
                break;
            }
            longest = std::max(longest, millisecondsBetween(previous, tick));
            previous = tick;
        }
        return std::max(longest, millisecondsBetween(previous, a_to));
    };

    Clock::time_point const start = Clock::now();
    ticks.push_back(start);
    ticker.start();
    createRandom.trigger();
    double const triggerMs = millisecondsBetween(start, Clock::now());
    bool const started = runEventsUntil([&] { return window->isComputationRunning(); }, 120000);
    Clock::time_point const runStart = Clock::now();
    runEventsUntil([] { return false; }, 1000);
    Clock::time_point const generated = Clock::now();

    // Tab switches while the run goes on.
    double longestSwitch = 0;
    bool explorerNext = true;
    while (millisecondsBetween(generated, Clock::now()) < a_seconds * 1000 && !base::Interruption::isRequested()) {
        Clock::time_point const before = Clock::now();
        (explorerNext ? explorer : configuration).raise();
        QCoreApplication::processEvents();  // the switch is painted
        longestSwitch = std::max(longestSwitch, millisecondsBetween(before, Clock::now()));
        explorerNext = !explorerNext;
        runEventsUntil([] { return false; }, 300);
    }
    Clock::time_point const runEnd = Clock::now();
    bool const running = window->isComputationRunning();

    Clock::time_point const exitClicked = Clock::now();
    child<QAction>(*window, "actionExit").trigger();
    QCoreApplication::processEvents();
    window.reset();  // as the program does after its event loop: the run is stopped and waited for
    if (base::Interruption::isRequested()) {
        return false;
    }
    double const exitMs = millisecondsBetween(exitClicked, Clock::now());
    ticker.stop();

    std::cout << "case=generated" << a_jobs << " threads=" << a_threads << " triggerMs=" << triggerMs
              << " createRandomLongestGapMs=" << longestGap(start, generated)
              << " startSeconds=" << millisecondsBetween(start, runStart) / 1000
              << " runLongestGapMs=" << longestGap(generated, runEnd) << " longestTabSwitchMs=" << longestSwitch
              << " exitMs=" << exitMs << " budgetMs=100\n";
    if (!started || !running) {
        std::cerr << "generated" << a_jobs << ": the run did not start or ended early.\n";
        return false;
    }
    return true;
}

std::string const USAGE =
    "usage: workbench_run_bench [--seconds S] [--threads T] [--instance FILE] [--jobs N --machines M]\n"
    "       workbench_run_bench --generate N [--seconds S] [--threads T]\n"
    "S above 0 and at most 1000000 seconds, T from 1 to 256, N from 1 to 100000 jobs (generated: to 20000),\n"
    "M from 1 to 1000, N x M at most 1000000";

// The largest cases and the most threads.
constexpr unsigned MAX_NMB_THREADS = 256;
constexpr unsigned MAX_NMB_JOBS = 100000;
constexpr unsigned MAX_NMB_MACHINES = 1000;
constexpr std::uint64_t MAX_NMB_OPERATIONS = 1000000;
constexpr unsigned MAX_NMB_GENERATED_JOBS = 20000;
static_assert(MAX_NMB_THREADS == 256 && MAX_NMB_JOBS == 100000 && MAX_NMB_MACHINES == 1000 &&
                  MAX_NMB_OPERATIONS == 1000000 && MAX_NMB_GENERATED_JOBS == 20000 &&
                  base::commandLine::MAX_SECONDS == 1000000.0,
              "the maxima stated in the usage text");

// The exit code: 128 plus the signal that stopped the run, else 0 or 1.
int exitCode(bool a_ok) {
    int const signal = base::Interruption::getSignal();
    return signal != 0 ? base::Interruption::getExitCode(signal) : a_ok ? 0 : 1;
}

// The program's run; its exit code.
int run(int argc, char** argv) {
    base::Interruption::installHandlers();
    // The main thread works for the run until the end (base::Progress).
    base::Progress::Activity const activity("");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // As the program: logging from "log.ini" (records of warning and above
    // on the console without it), then the application object.
    base::log::setup(L"log.ini");
    TimingApplication application(argc, argv);
    double seconds = 5;
    unsigned threads = 4;
    std::string instance;
    unsigned jobs = 0;  // 0: not given
    unsigned machines = 20;
    unsigned generate = 0;  // 0: not given
    QStringList const arguments = QCoreApplication::arguments();
    // Every number is checked before any work (base::commandLine).
    try {
        for (int k = 1; k < arguments.size(); ++k) {
            std::string const option = arguments[k].toStdString();
            if (k + 1 >= arguments.size()) {
                throw std::invalid_argument(option + ": value missing; " + USAGE.substr(0, USAGE.find('\n')));
            }
            std::string const value = arguments[++k].toStdString();
            auto const count = [&](std::uint64_t a_max) {
                return static_cast<unsigned>(base::commandLine::readCount(option, value, 1, a_max));
            };
            if (option == "--seconds") {
                seconds = base::commandLine::readSeconds(option, value, false);
            } else if (option == "--threads") {
                threads = count(MAX_NMB_THREADS);
            } else if (option == "--instance") {
                instance = value;
            } else if (option == "--jobs") {
                jobs = count(MAX_NMB_JOBS);
            } else if (option == "--machines") {
                machines = count(MAX_NMB_MACHINES);
            } else if (option == "--generate") {
                generate = count(MAX_NMB_GENERATED_JOBS);
            } else {
                throw std::invalid_argument("unknown option " + option + "; " + USAGE.substr(0, USAGE.find('\n')));
            }
        }
        base::commandLine::checkProduct("--jobs", jobs, "--machines", machines, MAX_NMB_OPERATIONS, "operations");
    } catch (std::invalid_argument const& error) {
        base::reportFailure("workbench_run_bench: " + std::string(error.what()));
        return 1;
    }

    // The cases are made (the instance read) before anything is written; the
    // log's files are checked first, whatever the run reads.
    std::vector<Case> cases;
    if (generate == 0 && instance.empty() && jobs == 0) {
        instance = TA01_FILE;
        jobs = 1000;
    }
    std::string const read = generate == 0 ? instance : std::string();
    if (int const failed = bench::runStepReporting("workbench_run_bench", [&read] {
            bench::checkInputFiles({{"--instance", read}});
            return 0;
        });
        failed != 0) {
        return failed;
    }
    if (generate == 0 && !instance.empty()) {
        std::vector<scheduler::Request> requests;
        int const failed = bench::runStepReporting("workbench_run_bench", [&requests, &instance] {
            requests = bench::readRequests(instance);
            return 0;
        });
        if (failed != 0) {
            return failed;
        }
        cases.push_back({QFileInfo(QString::fromStdString(instance)).completeBaseName().toStdString(),
                         std::move(requests.front())});
    }
    if (generate == 0 && jobs > 0) {
        scheduler::Request request = bench::makeJobShop(jobs, machines);
        // Greedy insertion grows quadratically with the jobs; list scheduling
        // gives the first schedule of a large shop within a second.
        request.m_parameters.m_constructionHeuristicParameters.m_method =
            scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
        cases.push_back({"jobShop" + std::to_string(jobs) + "x" + std::to_string(machines), std::move(request)});
    }

    // Each run writes "lastRequest.request.xml" into the working directory,
    // which is removed at the end unless a signal ends the program first: the
    // stop's last line names what is there.
    QTemporaryDir workDirectory;
    if (!workDirectory.isValid() || !QDir::setCurrent(workDirectory.path())) {
        base::reportFailure("workbench_run_bench: cannot make a temporary working directory");
        return 1;
    }
    workDirectory.setAutoRemove(false);
    struct Removal {
        QTemporaryDir& directory;
        ~Removal() {
            base::Interruption::removeUnlessEnding([this] { directory.remove(); });
        }
    } const removal{workDirectory};
    // A first signal stops the run in progress, so that the directory is removed.
    base::Interruption::Stoppable const stoppable;
    if (generate > 0) {
        UnattendedBoxes boxes;
        return exitCode(runGenerated(application, generate, threads, seconds));
    }
    UnattendedBoxes boxes;
    bool ok = true;
    for (Case const& item : cases) {
        if (!base::Interruption::isRequested()) {
            ok = runCase(application, boxes, item, threads, seconds) && ok;
        }
    }
    return exitCode(ok);
}

}  // namespace

int main(int argc, char** argv) {
    base::StandardOutput::prepare();
    return base::StandardOutput::checkAtEnd(run(argc, argv));
}
