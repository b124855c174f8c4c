// The workbench's charts and log under load: one redraw of the Gantt scene
// with 1,000 bars (1,000 jobs on one machine; budget 100 ms) and with 20,000
// (1,000 jobs of 20 operations on 20 machines), the 500th response added to
// the progress chart, and log records per second with the log table shown.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>

#include "base/run/StandardOutput.h"
#include "calvora/Logging.h"
#include "calvora/shell/LogViewerModel.h"
#include "calvora/shell/MainScene.h"
#include "calvora/shell/ProgressInfo.h"
#include "common/JobShop.h"
#include "cute/DecorableView.h"
#include "cute/HorizonDecorator.h"
#include "cute/RowLabelDecorator.h"
#include "drawer/VisualizationConfiguration.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

using calvora::LogViewerModel;
using calvora::MainScene;
using calvora::ProgressInfo;

namespace {

// Each job's operations in route order, each as early as its job and its
// machine allow, jobs one after the other.
scheduler::Response scheduleInOrder(scheduler::Scenario const& a_scenario) {
    scheduler::Response response;
    response.m_type = scheduler::ResponseType::Final;
    response.m_statistics.m_nmbConstructedSolutions = 1;
    // When each machine is next free, by resource index. It lives across the jobs, so a later job
    // queues behind the earlier ones.
    std::vector<int> machineFree(a_scenario.m_resources.size(), 0);
    for (scheduler::Job const& job : a_scenario.m_jobs) {
        // The reference holds for this pass only: the next emplace_back on m_jobs may move the
        // jobs. The inner loop appends to the job's own operations and leaves it valid.
        scheduler::ScheduledJob& scheduledJob = response.m_jobs.emplace_back();
        int jobFree = 0;
        for (unsigned k = 0; k < job.m_operations.size(); ++k) {
            scheduler::Operation const& operation = job.m_operations[k];
            // A reference, so that the assignment below updates machineFree itself. Every
            // operation needs at least one demand, because front is undefined on an empty list;
            // further demands are not looked at.
            int& machine = machineFree[operation.m_resources.front().m_resourceIndex];
            // If job 0 holds machine 3 from 0 to 40, a first operation of job 1 with 25 seconds
            // there begins at max(0, 40) = 40 and ends at 65. Its next operation, on an idle
            // machine, begins at max(65, 0) = 65.
            int const begin = std::max(jobFree, machine);
            int const end = begin + operation.m_processingDuration.getSeconds();
            scheduler::ScheduledOperation& scheduled = scheduledJob.m_operations.emplace_back();
            scheduled.m_originalIndex = k;
            scheduled.m_processingInterval = base::Interval(base::PointInTime(begin), base::PointInTime(end));
            jobFree = machine = end;
        }
    }
    return response;
}

void BM_UpdateScene(benchmark::State& a_state) {
    unsigned const nmbJobs = static_cast<unsigned>(a_state.range(0));
    unsigned const nmbMachines = static_cast<unsigned>(a_state.range(1));
    scheduler::Request const request = bench::makeJobShop(nmbJobs, nmbMachines);
    scheduler::Response const response = scheduleInOrder(request.m_scenario);
    drawer::VisualizationConfiguration configuration;
    cute::DecorableView view;
    auto& horizon = view.addDecorator<cute::HorizonDecorator>();
    auto& rowLabels = view.addDecorator<cute::RowLabelDecorator>();
    MainScene scene(configuration);
    view.setScene(&scene);
    for (auto _ : a_state) {
        // The same scene is used throughout, so every pass but the first starts from a scene that
        // was already updated.
        scene.updateScene(request.m_scenario, response, rowLabels, horizon);
        benchmark::ClobberMemory();
    }
    // makeJobShop sends every job over every machine once, hence one bar per pair: 1,000 * 20 =
    // 20,000.
    a_state.counters["bars"] = static_cast<double>(nmbJobs) * nmbMachines;
    a_state.counters["items"] = scene.items().size();
}
// The arguments are the number of jobs, then the number of machines.
BENCHMARK(BM_UpdateScene)->Args({1000, 1})->Args({1000, 20})->Unit(benchmark::kMillisecond);

// A response as the computation delivers it: 1,000 scheduled operations.
scheduler::Response makeProgressResponse(scheduler::Response const& a_schedule, unsigned a_number) {
    scheduler::Response response = a_schedule;
    response.m_type = scheduler::ResponseType::Improved;
    // Every response improves on the one before by 37: number 0 has 100,000 and number 499 has
    // 81,537. The subtraction is unsigned, so numbers above 2,702 would wrap.
    response.m_indicators.m_makespan = base::PointInTime(static_cast<int>(100000 - 37 * a_number));
    response.m_statistics.m_elapsedSeconds = 0.125 * a_number;
    return response;
}

void BM_AddResponse500th(benchmark::State& a_state) {
    scheduler::Request const request = bench::makeJobShop(1000, 1);
    scheduler::Response const schedule = scheduleInOrder(request.m_scenario);
    // All responses are made beforehand, so that copying a schedule of 1,000 operations is not
    // part of the measured call.
    std::vector<scheduler::Response> responses;
    for (unsigned i = 0; i < 500; ++i) {
        responses.push_back(makeProgressResponse(schedule, i));
    }
    ProgressInfo progressInfo;
    for (auto _ : a_state) {
        a_state.PauseTiming();
        // Initializing in every pass restarts the series; the 499 untimed responses that follow
        // make the timed one the 500th.
        progressInfo.initialize(scheduler::ObjectiveFunction(), true, true);
        for (unsigned i = 0; i < 499; ++i) {
            progressInfo.addResponse(responses[i]);
        }
        a_state.ResumeTiming();
        progressInfo.addResponse(responses[499]);
    }
    a_state.counters["items"] = progressInfo.getScene().items().size();
}
// A fixed count, since each pass adds 499 responses untimed for a single timed one.
BENCHMARK(BM_AddResponse500th)->Iterations(20)->Unit(benchmark::kMillisecond);

// Records logged on this thread in batches of 1,000, each batch then taken
// into the shown table, which follows the newest row.
void BM_LogRecordsWithView(benchmark::State& a_state) {
    LogViewerModel model;
    QTableView view;
    view.setModel(&model);
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &view, &QAbstractItemView::scrollToBottom);
    view.resize(800, 400);
    view.show();
    // Handles the events that showing the window has queued, so that they are not charged to the
    // first batch.
    QCoreApplication::processEvents();
    for (auto _ : a_state) {
        for (int i = 0; i < 1000; ++i) {
            // The level must be at least warning, or the filter set in main drops the record
            // before it reaches the table.
            BASE_LOG(calvora::getLogger(), warning) << "record " << i;
        }
        // Inside the timed loop, so that the rate includes the table's work on the batch and not
        // just the logging calls.
        QCoreApplication::processEvents();
    }
    // Lets the library report records per second; 200 passes make 200,000 records.
    a_state.SetItemsProcessed(a_state.iterations() * 1000);
    a_state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_LogRecordsWithView)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    base::StandardOutput::prepare();
    // Must happen before the QApplication is constructed, which chooses its platform then. A value
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Created before the benchmark library reads the arguments: Qt removes the options it knows
    // from argc and argv, which would otherwise be reported as unrecognized.
    QApplication application(argc, argv);
    // the attributes the log table needs; warnings and above, no console output
    boost::log::add_common_attributes();
    // A record without a severity of this type yields an empty value and is dropped as well.
    boost::log::core::get()->set_filter([](boost::log::attribute_value_set const& a_values) {
        auto const severity = a_values["Severity"].extract<base::log::Severity>();
        return severity && *severity >= base::log::Severity::warning;
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return base::StandardOutput::checkAtEnd(EXIT_SUCCESS);
}
