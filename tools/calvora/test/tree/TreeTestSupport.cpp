/*
 * Shared helpers for the tree tests: they build rows for a request, compare rows with it, trigger
 * menu entries, print a model as text, and watch for model errors and failed assertions.
 * addJobRows and expectRowsMatch belong together, because the second relies on the row order the
 * first creates: the value comes at row 0 and the nested list at row 1. CheckedModel and
 * AssertionRecorder change global handlers in their constructors and put them back in their
 * destructors, so they are meant as local or member objects, ended in reverse order of creation.
 */
#include "TreeTestSupport.h"

#include <sstream>

#include <QAction>
#include <QMenu>

#include "calvora/tree/CaptionItem.h"

namespace calvora::test {

namespace {

using namespace refs;

// Adds the innermost lists: a "Resources" caption with a row per demand and the acquire flag below
// it. The caption is added even when there are no demands, since expectRowsMatch looks for it at
// row 1.
void addDemandRows(MasterModelBase& a_model, std::shared_ptr<MasterModelItem> const& a_operationRow,
                   scheduler::Request& a_request, unsigned a_job, unsigned a_operation) {
    auto const resources = a_model.addItem(std::make_shared<CaptionItem>(a_operationRow, "Resources"));
    std::vector<scheduler::ResourceDemand> const& demands =
        a_request.m_scenario.m_jobs[a_job].m_operations[a_operation].m_resources;
    for (unsigned d = 0; d < demands.size(); ++d) {
        // The same reference serves the demand's own row and, extended by a member, the row of its
        // flag.
        DemandRef const reference = demand(a_request, a_job, a_operation, d);
        auto const row = a_model.addItem(makeValueItem(resources, "ResourceDemand", reference));
        a_model.addItem(makeValueItem(row, "acquire",
                                      MemberReference<DemandRef, bool, ResourceDemand>(reference, &ResourceDemand::m_acquire)));
    }
}

// The duration is added before the demands, which makes it row 0 and the "Resources" caption row
// 1.
void addOperationRows(MasterModelBase& a_model, std::shared_ptr<MasterModelItem> const& a_jobRow,
                      scheduler::Request& a_request, unsigned a_job) {
    auto const operations = a_model.addItem(std::make_shared<CaptionItem>(a_jobRow, "Operations"));
    for (unsigned o = 0; o < a_request.m_scenario.m_jobs[a_job].m_operations.size(); ++o) {
        OperationRef const reference = operation(a_request, a_job, o);
        auto const row = a_model.addItem(makeValueItem(operations, "Operation", reference));
        a_model.addItem(makeValueItem(row, "processingDuration",
                                      MemberReference<OperationRef, base::Duration, Operation>(
                                          reference, &Operation::m_processingDuration)));
        addDemandRows(a_model, row, a_request, a_job, o);
    }
}

// Turns Qt messages above debug and info level into test failures. It applies to whatever Qt
// reports while installed, not just to the model tester. The category can be null, and streaming a
// null string has to be avoided.
void modelWarning(QtMsgType a_type, QMessageLogContext const& a_context, QString const& a_message) {
    if (a_type != QtDebugMsg && a_type != QtInfoMsg) {
        ADD_FAILURE() << (a_context.category != nullptr ? a_context.category : "") << ": "
                      << a_message.toStdString();
    }
}

}  // namespace

// Creates parents before children, because an item needs its parent when it is built. A job row
// gets its weight at row 0 and its operations at row 1. Returns the "Jobs" caption, from which
// callers reach the whole subtree.
std::shared_ptr<MasterModelItem> addJobRows(MasterModelBase& a_model, std::shared_ptr<MasterModelItem> const& a_parent,
                                            scheduler::Request& a_request) {
    auto const jobs = a_model.addItem(std::make_shared<CaptionItem>(a_parent, "Jobs"));
    for (unsigned j = 0; j < a_request.m_scenario.m_jobs.size(); ++j) {
        JobRef const reference = job(a_request, j);
        auto const row = a_model.addItem(makeValueItem(jobs, "Job", reference));
        a_model.addItem(makeValueItem(row, "weight", MemberReference<JobRef, double, Job>(reference, &Job::m_weight)));
        addOperationRows(a_model, row, a_request, j);
    }
    return jobs;
}

// Walks the tree by position and compares it with the request as it is now. After a removal this
// shows whether the remaining rows still point to the right elements. A failed ASSERT leaves this
// function but not the calling test.
void expectRowsMatch(MasterModelBase& a_model, MasterModelItem& a_jobs, scheduler::Request const& a_request) {
    QModelIndex const jobsIndex = a_model.createIndexIntern(0, a_jobs);
    std::vector<scheduler::Job> const& jobs = a_request.m_scenario.m_jobs;
    // The counts have to agree before the loop, which uses one index for both the rows and the
    // vector.
    ASSERT_EQ(a_model.rowCount(jobsIndex), static_cast<int>(jobs.size()));
    for (int j = 0; j < static_cast<int>(jobs.size()); ++j) {
        SCOPED_TRACE("job " + std::to_string(j));
        QModelIndex const job = a_model.index(j, 0, jobsIndex);
        // Column 1 of a job row shows its position in the list, so an index that was not shifted
        // after a removal shows up here.
        EXPECT_EQ(a_model.index(j, 1, jobsIndex).data(), QVariant(static_cast<unsigned>(j)));
        EXPECT_EQ(a_model.index(0, 1, job).data(), QVariant(jobs[j].m_weight));
        QModelIndex const operations = a_model.index(1, 0, job);
        ASSERT_EQ(a_model.rowCount(operations), static_cast<int>(jobs[j].m_operations.size()));
        for (int o = 0; o < a_model.rowCount(operations); ++o) {
            scheduler::Operation const& operation = jobs[j].m_operations[o];
            QModelIndex const operationIndex = a_model.index(o, 0, operations);
            EXPECT_EQ(a_model.index(o, 1, operations).data(), QVariant(static_cast<unsigned>(o)));
            EXPECT_EQ(a_model.index(0, 1, operationIndex).data(), QVariant(operation.m_processingDuration.getSeconds()));
            QModelIndex const demands = a_model.index(1, 0, operationIndex);
            ASSERT_EQ(a_model.rowCount(demands), static_cast<int>(operation.m_resources.size()));
            for (int d = 0; d < a_model.rowCount(demands); ++d) {
                std::ostringstream text;
                // The expected text comes from the demand's own stream operator, so it follows
                // changes to that format.
                text << operation.m_resources[d];
                EXPECT_EQ(a_model.index(d, 1, demands).data().toString().toStdString(), text.str());
                QModelIndex const acquire = a_model.index(0, 1, a_model.index(d, 0, demands));
                EXPECT_EQ(acquire.data(Qt::CheckStateRole),
                          QVariant(operation.m_resources[d].m_acquire ? Qt::Checked : Qt::Unchecked));
            }
        }
    }
}

// Does what a user does with the context menu: fills it, finds the first enabled entry with this
// text and runs it. Returns false, without running anything, if there is none.
bool pickMenuAction(MasterModel& a_model, QModelIndex const& a_index, std::string const& a_text) {
    MasterModelItem* const item = a_model.getItem(a_index);
    QMenu menu;
    item->fillContextMenu(menu);
    for (QAction* action : menu.actions()) {
        if (action->text().toStdString() == a_text && action->isEnabled()) {
            item->processContextMenuAction(*action, a_model, a_index);
            // Returns at once: the action may have removed the item, and neither it nor the menu
            // is used again.
            return true;
        }
    }
    return false;
}

namespace {
// Prints a row and then its children, two spaces further in. A checked, editable due date of 500
// comes out as "dueDate | 500 | E C2".
void dumpRows(QAbstractItemModel const& a_model, QModelIndex const& a_parent, int a_depth, std::ostringstream& a_out) {
    for (int row = 0; row < a_model.rowCount(a_parent); ++row) {
        QModelIndex const caption = a_model.index(row, 0, a_parent);
        QModelIndex const value = a_model.index(row, 1, a_parent);
        Qt::ItemFlags const flags = a_model.flags(value);
        a_out << std::string(2 * a_depth, ' ') << textOf(caption) << " | " << textOf(value) << " |";
        if (flags & Qt::ItemIsEditable) {
            a_out << " E";
        }
        if (flags & Qt::ItemIsUserCheckable) {
            // Writes the number of the Qt check state: 0 for unchecked, 2 for checked.
            a_out << " C" << value.data(Qt::CheckStateRole).toInt();
        }
        a_out << '\n';
        // Children hang below the index in column 0, so the recursion follows the caption and not
        // the value.
        dumpRows(a_model, caption, a_depth + 1, a_out);
    }
}
}  // namespace

// The starting row itself is left out and its children begin without indentation. An invalid index
// therefore prints the whole model.
std::string dumpRows(QAbstractItemModel const& a_model, QModelIndex const& a_start) {
    std::ostringstream out;
    dumpRows(a_model, a_start, 0, out);
    return out.str();
}

// The handler must be in place before the tester is built, because the tester already examines the
// model in its constructor. In Warning mode it reports through Qt's logging, which modelWarning
// turns into test failures.
CheckedModel::CheckedModel(QAbstractItemModel& a_model)
    : m_previous(qInstallMessageHandler(modelWarning)),
      m_tester(&a_model, QAbstractItemModelTester::FailureReportingMode::Warning) {}

// Restores the handler that was active before, so later warnings no longer count as failures of
// this test.
CheckedModel::~CheckedModel() { qInstallMessageHandler(m_previous); }

// Notes the global state first, then connects, then changes it. The slot captures this, so the
// recorder has to stay at its address while connected.
AssertionRecorder::AssertionRecorder(bool a_throw)
    : m_throw(a_throw),
      m_wasEnabled(base::AssertionChecker::isEnabled()),
      m_wasThrowing(base::AssertionFailedException::isConnected()),
      // At the front, so the failure is recorded before the throwing reaction runs.
      m_connection(base::AssertionChecker::assertionFailed.connect(
          boost::signals2::at_front,
          [this](char const* a_expression, char const*, long) { m_failed.emplace_back(a_expression); })) {
    // Without throwing, execution continues after a failed check, so one call can record several.
    // With throwing, the first failure ends the call.
    m_throw ? base::AssertionFailedException::connect() : base::AssertionFailedException::disconnect();
    base::AssertionChecker::enable();
}

// Puts back the enabled and throwing states found at construction, so a test does not affect the
// ones that run after it.
AssertionRecorder::~AssertionRecorder() {
    m_wasEnabled ? base::AssertionChecker::enable() : base::AssertionChecker::disable();
    m_wasThrowing ? base::AssertionFailedException::connect() : base::AssertionFailedException::disconnect();
}

}  // namespace calvora::test
