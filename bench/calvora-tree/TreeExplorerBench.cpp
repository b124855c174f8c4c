// The Explorer model at fab size: showing a request of 1,000 jobs of 20
// operations (one demand and one successor each) in a tree view with its
// rows expanded, showing the 20,000-operation response, deleting job 0 and
// appending a job through the list row's menu; with the rows and peak heap.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTreeView>

#include "calvora/tree/MasterModel.h"
#include "common/PeakHeapCounter.h"

using calvora::MasterModel;
using calvora::MasterModelItem;

namespace {

// Measures time, row counts and heap growth of a MasterModel attached to a visible QTreeView. The
// input comes from function statics that are built on first use and fetched ahead of the measured
// loop. Each benchmark makes its own Explorer, calls startPeak, drives the model, lets the event
// loop run so that the view's work is in the time, and hands the baseline to reportPeak. The heap
// counters are shared between the benchmarks, so startPeak has to come before the work that
// reportPeak is to cover.
constexpr unsigned NMB_JOBS = 1000;
constexpr unsigned NMB_OPERATIONS = 20;

// Built once and then returned by reference, so only the first call pays for it. The benchmarks
// call it on a line of its own to keep that cost out of their time and peak.
scheduler::Request const& request() {
    static scheduler::Request const result = [] {
        scheduler::Request built;
        for (unsigned j = 0; j < NMB_JOBS; ++j) {
            scheduler::Job job;
            job.m_identifier = "J" + std::to_string(j);
            for (unsigned o = 0; o < NMB_OPERATIONS; ++o) {
                scheduler::Operation operation;
                operation.m_processingDuration = base::Duration(60);
                // Indices 0 to 9 repeat, so each job uses every resource twice; they must stay
                // below the resource count set by the resize to 10 further down.
                operation.m_resources.emplace_back(o % 10, false);
                if (o + 1 < NMB_OPERATIONS) {
                    // Chains the operations in order: 0 leads to 1, and so on up to 19, which has
                    // no successor.
                    operation.m_successorOperations.push_back(o + 1);
                }
                job.m_operations.push_back(operation);
            }
            built.m_scenario.m_jobs.push_back(job);
        }
        built.m_scenario.m_resources.resize(10);
        return built;
    }();
    return result;
}

scheduler::Response const& response() {
    static scheduler::Response const result = [] {
        scheduler::Response built;
        built.m_type = scheduler::ResponseType::Final;
        for (unsigned j = 0; j < NMB_JOBS; ++j) {
            scheduler::ScheduledJob job;
            for (unsigned o = 0; o < NMB_OPERATIONS; ++o) {
                scheduler::ScheduledOperation operation;
                operation.m_originalIndex = o;
                // Each job starts 60 s after the one before, and its operations follow without a
                // gap: job 2, operation 3 runs from 300 to 360.
                int const start = static_cast<int>(60 * (j + o));
                operation.m_processingInterval = base::Interval(base::PointInTime(start), base::PointInTime(start + 60));
                job.m_operations.push_back(operation);
            }
            built.m_jobs.push_back(job);
        }
        return built;
    }();
    return result;
}

// Counts all descendants but not a_parent itself. Two children, one of them with three leaves,
// give (1 + 0) + (1 + 3) = 5.
std::size_t countRows(QAbstractItemModel const& a_model, QModelIndex const& a_parent) {
    std::size_t rows = 0;
    for (int row = 0; row < a_model.rowCount(a_parent); ++row) {
        rows += 1 + countRows(a_model, a_model.index(row, 0, a_parent));
    }
    return rows;
}

// Lowers the recorded peak to what is live now, so that an earlier benchmark's higher peak does
// not show up in this one.
std::size_t startPeak() {
    std::size_t const live = bench::liveHeapBytes().load();
    bench::peakHeapBytes().store(live);
    return live;
}

// a_baseline must be the value the latest startPeak returned: the subtraction is on unsigned sizes
// and would wrap if the peak were below it.
void reportPeak(benchmark::State& a_state, std::size_t a_baseline) {
    a_state.counters["peakMiB"] =
        static_cast<double>(bench::peakHeapBytes().load() - a_baseline) / (1024.0 * 1024.0);
}

// A shown model: the view asks for what it paints.
struct Explorer {
    // A QApplication must exist before this runs, because the view is a widget.
    Explorer() {
        m_view.setModel(&m_model);
        m_view.resize(800, 600);
        m_view.show();
    }
    // Declared before the view, so it is destroyed after it; the view does not own its model and
    // must not outlive it here.
    MasterModel m_model;
    QTreeView m_view;
};

void showRequest(Explorer& a_explorer) {
    a_explorer.m_model.setRequest(request());
    // The indexes are fetched after setRequest because they must belong to the rows just set.
    for (QModelIndex const& index : a_explorer.m_model.getRequestItemsToExpand()) {
        a_explorer.m_view.expand(index);
    }
    // Delivers the pending layout and paint events, which would otherwise fall outside the
    // measurement.
    QApplication::processEvents();
}

void BM_SetRequest(benchmark::State& a_state) {
    request();
    Explorer explorer;
    // Taken once the empty model and view exist, so the peak covers just what showing adds. It is
    // not reset between iterations, so it also covers replacing one request by the next.
    std::size_t const baseline = startPeak();
    for (auto _ : a_state) {
        showRequest(explorer);
    }
    reportPeak(a_state, baseline);
    // Counted after the loop and after reportPeak, so the walk over the model affects neither
    // figure.
    a_state.counters["rows"] = static_cast<double>(countRows(explorer.m_model, explorer.m_model.getRequestModelIndex()));
}

void BM_SetResponse(benchmark::State& a_state) {
    response();
    Explorer explorer;
    std::size_t const baseline = startPeak();
    for (auto _ : a_state) {
        explorer.m_model.setResponse(response());
        for (QModelIndex const& index : explorer.m_model.getResponseItemsToExpand()) {
            explorer.m_view.expand(index);
        }
        QApplication::processEvents();
    }
    reportPeak(a_state, baseline);
    a_state.counters["rows"] =
        static_cast<double>(countRows(explorer.m_model, explorer.m_model.getResponseModelIndex()));
}

// Fills the item's context menu and runs the matching entry directly, without opening the menu.
// The text must match exactly; without a match nothing is run and the result is false.
bool pick(MasterModel& a_model, QModelIndex const& a_index, char const* a_text) {
    MasterModelItem* const item = a_model.getItem(a_index);
    QMenu menu;
    item->fillContextMenu(menu);
    for (QAction* action : menu.actions()) {
        if (action->text() == a_text) {
            item->processContextMenuAction(*action, a_model, a_index);
            // Returns at once, as the action may have removed the item and changed the rows.
            return true;
        }
    }
    return false;
}

// Finds the row by fixed positions, row 3 of the request and row 1 below it, so a change to the
// model's row order must be followed here.
QModelIndex jobsRow(MasterModel const& a_model) {
    QModelIndex const scenario = a_model.index(3, 0, a_model.getRequestModelIndex());
    return a_model.index(1, 0, scenario);
}

// "Delete" on job 0, then "Add Element" on "Jobs"; showing the request is not timed.
void BM_DeleteAndAdd(benchmark::State& a_state) {
    request();
    Explorer explorer;
    std::size_t baseline = 0;
    double deleteSeconds = 0.0;
    for (auto _ : a_state) {
        a_state.PauseTiming();
        showRequest(explorer);
        // Reset in each iteration after the request is shown, so the reported peak is that of the
        // last iteration's delete and add alone.
        baseline = startPeak();
        a_state.ResumeTiming();
        auto const start = std::chrono::steady_clock::now();
        pick(explorer.m_model, explorer.m_model.index(0, 0, jobsRow(explorer.m_model)), "Delete");
        // Timed separately because the benchmark's own time also includes the add and the event
        // processing.
        deleteSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Looks the row up again, since a QModelIndex must not be kept across a change of the
        // model.
        pick(explorer.m_model, jobsRow(explorer.m_model), "Add Element");
        QApplication::processEvents();
    }
    a_state.counters["deleteMs"] = 1000.0 * deleteSeconds / static_cast<double>(a_state.iterations());
    // One delete and one add leave 1000 jobs; 999 or 1001 shows that only one of them took effect.
    a_state.counters["jobs"] = static_cast<double>(explorer.m_model.getRequest().m_scenario.m_jobs.size());
    reportPeak(a_state, baseline);
}

// Iterations(3) fixes the number of passes, instead of letting the library repeat these slow steps
// until it has enough time.
BENCHMARK(BM_SetRequest)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SetResponse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteAndAdd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
