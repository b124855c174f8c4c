// calvora_exit_probe CASE: the workbench program itself (runWorkbenchProgram)
// in the working directory, driven from its window, for the tests of what
// stopping and closing do to the work that goes on (WorkbenchExitTest).
//
// The work is a generation of 10^8 jobs (Create Random) or a run that does
// not end by itself (Calculate on four threads). Once the work has taken
// WORK_SECONDS of processor time, the probe acts: the run/stop button ("stop"),
// File > Exit ("exit") or the window's close ("close"). It prints
// "acted <ns>", the processor time of the process at that moment; after a
// stop, once the window is idle, "status: <status bar>" and "jobs: <n>" (of
// the request shown), and then closes the window.
//
// The "fails" cases close the window in the same event as the work starts,
// with work that fails whatever it is told: a generation of 2 * 10^9
// resources, whose first allocation is too large, or a request the engine
// refuses.
#include <time.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "calvora/shell/MainWindow.h"
#include "calvora/shell/startWorkbench.h"
#include "generator/RandomRequestGenerator.h"
#include "ui_MainWindow.h"

namespace {

using calvora::MainWindow;

double const WORK_SECONDS = 2.0;

std::int64_t processorNanoseconds() {
    timespec time{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return std::int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

scheduler::Request endlessRun() {
    generator::RandomRequestGeneratorConfiguration configuration =
        generator::RandomRequestGeneratorConfiguration::makeDefault();
    configuration.m_nmbJobs = {400, 400};
    scheduler::Request request = generator::RandomRequestGenerator::generate(configuration, 1);
    request.m_parameters.m_maxNmbThreads = 4;
    request.m_parameters.m_nmbInitialSolutions = 100000000;
    return request;
}

// Acts on the window once the work has gone on long enough; after a stop,
// tells what the window shows and closes it.
void driveWork(MainWindow& a_window, std::string const& a_case) {
    bool const generation = a_case.rfind("generation-", 0) == 0;
    std::string const action = a_case.substr(a_case.find('-') + 1);
    Ui_MainWindow& ui = a_window.getUi();
    if (generation) {
        a_window.getConfigurationModel().m_generatorConfiguration.m_nmbJobs = {100000000, 100000000};
        ui.actionCreateRandom->trigger();
    } else {
        a_window.setRequest(endlessRun());
        ui.actionCalculate->trigger();
    }
    std::int64_t const start = processorNanoseconds();
    auto* const watch = new QTimer(&a_window);
    auto const acted = std::make_shared<bool>(false);
    QObject::connect(watch, &QTimer::timeout, &a_window, [&a_window, &ui, watch, acted, start, generation, action]() {
        if (!*acted) {
            bool const working = generation ? a_window.isGenerating()
                                            : a_window.isComputationRunning() &&
                                                  a_window.getProgressInfo().getNmbResponses() > 0;
            if (!working || processorNanoseconds() - start < static_cast<std::int64_t>(WORK_SECONDS * 1e9)) {
                if (!a_window.isBusy()) {
                    std::cout << "ended by itself" << std::endl;
                    watch->stop();
                    a_window.close();
                }
                return;
            }
            *acted = true;
            std::cout << "acted " << processorNanoseconds() << std::endl;
            if (action == "stop") {
                ui.progressInfoStopRun->click();
            } else if (action == "exit") {
                ui.actionExit->trigger();
            } else {
                a_window.close();
            }
            return;
        }
        if (a_window.isBusy()) {
            return;
        }
        watch->stop();
        std::cout << "status: " << a_window.statusBar()->currentMessage().toStdString() << std::endl;
        std::cout << "jobs: " << a_window.getMasterModel().getRequest().m_scenario.m_jobs.size() << std::endl;
        a_window.close();
    });
    watch->start(20);
}

void driveFailure(MainWindow& a_window, std::string const& a_case) {
    Ui_MainWindow& ui = a_window.getUi();
    if (a_case == "generation-fails") {
        a_window.getConfigurationModel().m_generatorConfiguration.m_nmbResources = {2000000000U, 2000000000U};
        ui.actionCreateRandom->trigger();
    } else {
        scheduler::Request request = endlessRun();
        // released before it is initiated
        request.m_scenario.m_jobs[0].m_initiationDate = base::PointInTime(10);
        request.m_scenario.m_jobs[0].m_releaseDate = base::PointInTime(0);
        a_window.setRequest(request);
        ui.actionCalculate->trigger();
    }
    a_window.close();
}

}  // namespace

int main(int argc, char** argv) {
    std::string const probeCase = argc > 1 ? argv[1] : "";
    int qtArgc = 1;
    return calvora::runWorkbenchProgram(qtArgc, argv, [probeCase](MainWindow& a_window) {
        QTimer::singleShot(0, &a_window, [&a_window, probeCase]() {
            if (probeCase.find("-fails") != std::string::npos) {
                driveFailure(a_window, probeCase);
            } else {
                driveWork(a_window, probeCase);
            }
        });
    });
}
