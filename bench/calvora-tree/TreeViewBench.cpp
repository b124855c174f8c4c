// Painting the workbench's trees: the first paint of an Explorer view expanded
// over a request of 1,000 jobs of 20 operations, and one raw-seconds toggle
// with four views attached (the time until all four have repainted). Budget:
// 100 ms per repaint. Offscreen unless QT_QPA_PLATFORM says otherwise.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "calvora/GlobalConfiguration.h"
#include "calvora/tree/ConfigurationModel.h"
#include "calvora/tree/MasterModel.h"
#include "calvora/tree/MasterView.h"
#include "calvora/tree/ObjectiveFunctionModel.h"
#include "calvora/tree/ParametersModel.h"
#include "scheduler/model/Request.h"

using calvora::ConfigurationModel;
using calvora::GlobalConfiguration;
using calvora::MasterModel;
using calvora::MasterView;
using calvora::ObjectiveFunctionModel;
using calvora::ParametersModel;

namespace {

// Fills only the jobs; the scenario's own resource list keeps its default. Twenty operations get
// the durations 10 to 29 and use each of the resource indices 0 to 9 twice.
scheduler::Request makeRequest(unsigned a_nmbJobs, unsigned a_nmbOperations) {
    scheduler::Request request;
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        scheduler::Job job;
        job.m_identifier = "J" + std::to_string(j);
        for (unsigned o = 0; o < a_nmbOperations; ++o) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(static_cast<int>(10 + o));
            operation.m_resources.emplace_back(o % 10, true);
            job.m_operations.push_back(operation);
        }
        request.m_scenario.m_jobs.push_back(job);
    }
    return request;
}

// The view must already show a_model, since the indexes come from that model and mean nothing to a
// view of another one.
void expandShown(MasterView& a_view, MasterModel& a_model) {
    for (QModelIndex const& index : a_model.getRequestItemsToExpand()) {
        a_view.expand(index);
    }
    // The depth counts from the request's row: the row itself and up to three levels below it are
    // expanded, not the whole tree.
    a_view.expandRecursively(a_model.getRequestModelIndex(), 3);
}

void BM_FirstPaintOfExplorer(benchmark::State& a_state) {
    MasterModel model;
    model.setRequest(makeRequest(1000, 20));
    for (auto _ : a_state) {
        // A new view in each pass makes every grab a first paint. Setting the model, expanding and
        // destroying the view are therefore part of the measured time.
        MasterView view;
        view.setModel(&model);
        view.resize(600, 800);
        expandShown(view, model);
        // grab renders the widget into a pixmap at once, so neither a shown window nor an event
        // loop is needed.
        QPixmap const pixmap = view.grab();
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}

void BM_RawSecondsToggleFourViews(benchmark::State& a_state) {
    MasterModel explorer;
    explorer.setRequest(makeRequest(1000, 20));
    ConfigurationModel configuration;
    ParametersModel parameters;
    ObjectiveFunctionModel objectiveFunction;
    // Declared after the models, so that the views are destroyed before the models they show.
    std::vector<std::unique_ptr<MasterView>> views;
    for (QAbstractItemModel* model :
         std::vector<QAbstractItemModel*>{&explorer, &configuration, &parameters, &objectiveFunction}) {
        views.push_back(std::make_unique<MasterView>());
        views.back()->setModel(model);
        views.back()->resize(600, 800);
        views.back()->expandAll();
        // This paint happens before the loop, so that the loop measures repaints and not the first
        // layout of each view.
        views.back()->grab();
    }
    bool raw = GlobalConfiguration::instance().useRawSeconds();
    for (auto _ : a_state) {
        // Flipping before setting makes every pass, the first included, a real change of the
        // value.
        raw = !raw;
        GlobalConfiguration::instance().setUseRawSeconds(raw);
        for (auto const& view : views) {
            benchmark::DoNotOptimize(view->grab().cacheKey());
        }
    }
    // The configuration is shared by the whole process; it is left at raw seconds, whatever it
    // held before the loop.
    GlobalConfiguration::instance().setUseRawSeconds(true);
}

}  // namespace

BENCHMARK(BM_FirstPaintOfExplorer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSecondsToggleFourViews)->Unit(benchmark::kMillisecond)->Iterations(10);
