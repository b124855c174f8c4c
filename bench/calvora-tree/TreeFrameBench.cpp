// The workbench tree's frame at fab sizes: a full index walk over a list of
// 5,000 rows (every index of a row's child asks the row for its position, a
// linear search among its siblings), the cells of one 50-row page, and the
// removal of the first of 5,000 jobs of 20 operations with every row after it
// moved onto its element again; with the peak heap of each.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "calvora/tree/CaptionItem.h"
#include "calvora/tree/MasterModelBase.h"
#include "calvora/tree/ValueItem.h"
#include "calvora/tree/references.h"
#include "common/PeakHeapCounter.h"
#include "scheduler/model/Request.h"

using calvora::CaptionItem;
using calvora::MasterModelBase;
using calvora::MasterModelItem;
using calvora::ValueItem;

namespace {

using namespace calvora::ItemFactory::refs;
using scheduler::Job;
using scheduler::Operation;
using scheduler::Request;
using scheduler::ResourceDemand;
using scheduler::Scenario;

// The using declaration makes getRoot public here, so that addJobRows can hang the "Jobs" caption
// directly below the root item that the constructor creates.
class Model : public MasterModelBase {
public:
    Model() : MasterModelBase(std::make_shared<MasterModelItem>()) {}
    using MasterModelBase::getRoot;
};

// Every operation gets exactly one demand, which addJobRows relies on when it takes demand 0
// without looking at the size. The resource index repeats after ten operations: operation 13
// demands resource 3.
Request makeRequest(unsigned a_nmbJobs, unsigned a_nmbOperations) {
    Request request;
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        Job job;
        job.m_identifier = "J" + std::to_string(j);
        for (unsigned o = 0; o < a_nmbOperations; ++o) {
            Operation operation;
            operation.m_processingDuration = base::Duration(static_cast<int>(60 + o));
            operation.m_resources.emplace_back(o % 10, false);
            // Chains the operations of a job: with 20 of them, operation 0 names 1 and so on up to
            // 18 naming 19, while the last names none. With one operation per job the list stays
            // empty.
            if (o + 1 < a_nmbOperations) {
                operation.m_successorOperations.push_back(o + 1);
            }
            job.m_operations.push_back(operation);
        }
        request.m_scenario.m_jobs.push_back(job);
    }
    return request;
}

template <typename Reference>
std::shared_ptr<MasterModelItem> add(MasterModelBase& a_model, std::shared_ptr<MasterModelItem> const& a_parent,
                                     char const* a_caption, Reference a_reference) {
    return a_model.addItem(std::make_shared<ValueItem<Reference>>(a_parent, a_caption, std::move(a_reference)));
}

// "Jobs" / job / "weight", "identifier", "Operations" / operation /
// "processingDuration", "Resources" / demand / "acquire".
std::shared_ptr<MasterModelItem> addJobRows(Model& a_model, Request& a_request) {
    auto const jobs = a_model.addItem(std::make_shared<CaptionItem>(a_model.getRoot(), "Jobs"));
    JobsRef const jobsRef(ScenarioRef(RequestRef(a_request), &Request::m_scenario), &Scenario::m_jobs);
    for (unsigned j = 0; j < a_request.m_scenario.m_jobs.size(); ++j) {
        // The reference is made of the list and a position, not of the job itself, which is why
        // rows behind a removed job have to be moved onto their element again.
        JobRef const job(jobsRef, j);
        auto const jobRow = add(a_model, jobs, "Job", job);
        // The order of these additions fixes the row numbers below a job: weight is row 0,
        // identifier row 1 and "Operations" row 2. BM_PageData addresses the first two by number.
        add(a_model, jobRow, "weight", MemberReference<JobRef, double, Job>(job, &Job::m_weight));
        add(a_model, jobRow, "identifier", MemberReference<JobRef, std::string, Job>(job, &Job::m_identifier));
        auto const operations = a_model.addItem(std::make_shared<CaptionItem>(jobRow, "Operations"));
        OperationsRef const operationsRef(job, &Job::m_operations);
        for (unsigned o = 0; o < a_request.m_scenario.m_jobs[j].m_operations.size(); ++o) {
            OperationRef const operation(operationsRef, o);
            auto const operationRow = add(a_model, operations, "Operation", operation);
            add(a_model, operationRow, "processingDuration",
                MemberReference<OperationRef, base::Duration, Operation>(operation, &Operation::m_processingDuration));
            auto const demands = a_model.addItem(std::make_shared<CaptionItem>(operationRow, "Resources"));
            // The demand reference is built in the same way as the job's: list member first, then
            // the position, here the constant 0.
            DemandRef const demand(DemandsRef(operation, &Operation::m_resources), 0);
            auto const demandRow = add(a_model, demands, "ResourceDemand", demand);
            add(a_model, demandRow, "acquire",
                MemberReference<DemandRef, bool, ResourceDemand>(demand, &ResourceDemand::m_acquire));
        }
    }
    return jobs;
}

void reportPeak(benchmark::State& a_state, std::size_t a_baseline) {
    // The difference is unsigned but cannot wrap: startPeak stores the baseline as the peak, and
    // allocations only ever raise the peak. A peak 3,145,728 bytes above the baseline is reported
    // as 3.
    a_state.counters["peakMiB"] =
        static_cast<double>(bench::peakHeapBytes().load() - a_baseline) / (1024.0 * 1024.0);
}

// Call this after the tree is built and before the code to be measured; otherwise a peak reached
// while building would still stand and be reported as that of the measured code.
std::size_t startPeak() {
    std::size_t const live = bench::liveHeapBytes().load();
    bench::peakHeapBytes().store(live);
    return live;
}

// Each row, its value cell and the parent of its first child.
void BM_IndexWalk(benchmark::State& a_state) {
    Request request = makeRequest(5000, 1);
    // Declared after the request, so that the model is destroyed first and its rows never outlast
    // the object their references were built from.
    Model model;
    addJobRows(model, request);
    std::size_t const baseline = startPeak();
    // The "Jobs" caption is the only row directly below the root, so row 0 without a parent is the
    // list that holds the 5,000 jobs.
    QModelIndex const jobs = model.index(0, 0);
    for (auto _ : a_state) {
        int const nmbRows = model.rowCount(jobs);
        for (int row = 0; row < nmbRows; ++row) {
            QModelIndex const job = model.index(row, 0, jobs);
            // DoNotOptimize keeps the compiler from dropping calls whose results nobody reads.
            benchmark::DoNotOptimize(model.index(row, 1, jobs));
            benchmark::DoNotOptimize(model.parent(model.index(0, 0, job)));
        }
    }
    a_state.counters["rows"] = model.rowCount(jobs);
    reportPeak(a_state, baseline);
}

// Both cells of 50 job rows and of their weight rows in the middle of 5,000.
void BM_PageData(benchmark::State& a_state) {
    Request request = makeRequest(5000, 1);
    Model model;
    addJobRows(model, request);
    std::size_t const baseline = startPeak();
    QModelIndex const jobs = model.index(0, 0);
    for (auto _ : a_state) {
        for (int row = 2500; row < 2550; ++row) {
            QModelIndex const job = model.index(row, 0, jobs);
            benchmark::DoNotOptimize(model.data(job, Qt::DisplayRole));
            benchmark::DoNotOptimize(model.data(model.index(row, 1, jobs), Qt::DisplayRole));
            // Below the job, column 1 of row 0 is the weight's value and of row 1 the
            // identifier's. With the job's own two cells that makes four data calls per row, 200
            // per pass.
            benchmark::DoNotOptimize(model.data(model.index(0, 1, job), Qt::DisplayRole));
            benchmark::DoNotOptimize(model.data(model.index(1, 1, job), Qt::DisplayRole));
        }
    }
    reportPeak(a_state, baseline);
}

// Row 0 of 5,000 jobs of 20 operations; building the tree is not timed.
void BM_RemoveFirstJob(benchmark::State& a_state) {
    // These outlive the loop because the counters are set after it. Each pass overwrites them, so
    // the reported figures are those of the last pass.
    std::size_t nmbRows = 0;
    std::size_t baseline = 0;
    std::size_t built = 0;
    for (auto _ : a_state) {
        a_state.PauseTiming();
        // Taken before the request exists, so that the difference to the baseline covers both the
        // request and its tree.
        std::size_t const empty = bench::liveHeapBytes().load();
        auto request = std::make_unique<Request>(makeRequest(5000, 20));
        auto model = std::make_unique<Model>();
        addJobRows(*model, *request);
        // One "Jobs" row; per job its own row, weight, identifier and "Operations"; per operation
        // its own row, the duration, "Resources", the demand and "acquire". That is 1 + 5,000 *
        // 104 = 520,001 rows. Change this together with addJobRows.
        nmbRows = 1 + request->m_scenario.m_jobs.size() * (4 + 20 * 5);
        baseline = startPeak();
        built = baseline - empty;
        a_state.ResumeTiming();
        model->removeRows(0, 1, model->index(0, 0));
        a_state.PauseTiming();
        // Tearing down is not timed either. The model goes before the request it refers to.
        model.reset();
        request.reset();
        // The timer has to run again before the pass ends, because the next pass, or the end of
        // the loop, stops it once more.
        a_state.ResumeTiming();
    }
    a_state.counters["rows"] = static_cast<double>(nmbRows);
    // The request and its tree, and what the removal needs beyond them.
    a_state.counters["builtMiB"] = static_cast<double>(built) / (1024.0 * 1024.0);
    reportPeak(a_state, baseline);
}

BENCHMARK(BM_IndexWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageData)->Unit(benchmark::kMicrosecond);
// The count is fixed because the library would otherwise choose it from the timed removal alone,
// however long the untimed building of each pass takes.
BENCHMARK(BM_RemoveFirstJob)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
