#pragma once

#include <array>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QtGlobal>

#include <boost/signals2/connection.hpp>

#include "../ModelRows.h"
#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "calvora/GlobalConfiguration.h"
#include "calvora/tree/CaptionItem.h"
#include "calvora/tree/MasterModel.h"
#include "calvora/tree/MasterModelBase.h"
#include "calvora/tree/ValueItem.h"
#include "calvora/tree/references.h"
#include "scheduler/model/Request.h"
#include "testSupport/ScopedTimeZone.h"

namespace calvora::test {

namespace refs {
using namespace ItemFactory::refs;
using scheduler::Job;
using scheduler::Operation;
using scheduler::Request;
using scheduler::ResourceDemand;
using scheduler::Scenario;

inline JobRef job(Request& a_request, unsigned a_job) {
    return JobRef(JobsRef(ScenarioRef(RequestRef(a_request), &Request::m_scenario), &Scenario::m_jobs), a_job);
}
inline OperationRef operation(Request& a_request, unsigned a_job, unsigned a_operation) {
    return OperationRef(OperationsRef(job(a_request, a_job), &Job::m_operations), a_operation);
}
inline DemandRef demand(Request& a_request, unsigned a_job, unsigned a_operation, unsigned a_demand) {
    return DemandRef(DemandsRef(operation(a_request, a_job, a_operation), &Operation::m_resources), a_demand);
}
inline SuccessorRef successor(Request& a_request, unsigned a_job, unsigned a_operation, unsigned a_entry) {
    return SuccessorRef(SuccessorsRef(operation(a_request, a_job, a_operation), &Operation::m_successorOperations),
                        a_entry);
}
}  // namespace refs

// A request of a_nmbJobs jobs of a_nmbOperations operations with a_nmbDemands
// demands each, every field telling its place: job j has weight j + 1 and the
// identifier "J<j>", operation o of job j lasts 100 j + 10 o seconds, its
// demand d is on resource 100 j + 10 o + d.
inline scheduler::Request makeRequest(unsigned a_nmbJobs, unsigned a_nmbOperations, unsigned a_nmbDemands) {
    scheduler::Request request;
    for (unsigned j = 0; j < a_nmbJobs; ++j) {
        scheduler::Job job;
        job.m_weight = j + 1.0;
        job.m_identifier = "J" + std::to_string(j);
        for (unsigned o = 0; o < a_nmbOperations; ++o) {
            scheduler::Operation operation;
            operation.m_processingDuration = base::Duration(static_cast<int>(100 * j + 10 * o));
            for (unsigned d = 0; d < a_nmbDemands; ++d) {
                operation.m_resources.emplace_back(100 * j + 10 * o + d, d % 2 == 0);
            }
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
std::shared_ptr<MasterModelItem> makeValueItem(std::weak_ptr<MasterModelItem> a_parent, std::string a_caption,
                                               Reference a_reference) {
    return std::make_shared<ValueItem<Reference>>(std::move(a_parent), std::move(a_caption), std::move(a_reference));
}

// An editable row for the tests: writes column 1 through QVariantConversion,
// with the edit role, or the check-state role for a bool; true on a change.
template <typename Reference>
class TestEditableItem : public ValueItem<Reference> {
public:
    using Value = typename ValueItem<Reference>::Value;
    using ValueItem<Reference>::ValueItem;

    bool isEditable() const override { return !std::is_same_v<Value, bool>; }
    bool setData(int a_column, QVariant const& a_value, int a_role) override {
        if (a_column != 1) {
            return false;
        }
        Value value = this->getReference().get();
        if constexpr (std::is_same_v<Value, bool>) {
            if (a_role != Qt::CheckStateRole) {
                return false;
            }
            value = a_value.toInt() == Qt::Checked;
        } else if (a_role != Qt::EditRole || !QVariantConversion::fromQVariant(a_value, value)) {
            return false;
        }
        if (value == this->getReference().get()) {
            return false;
        }
        this->getReference().set(value);
        return true;
    }
};

// A list row for the tests: its children are deletable; inserting adds captions.
class TestListItem : public CaptionItem {
public:
    using CaptionItem::CaptionItem;
    bool isContainerItem() const override { return true; }
    void insertRows(unsigned a_row, unsigned a_count) override {
        for (unsigned k = 0; k < a_count; ++k) {
            insertChild(std::make_shared<CaptionItem>(weak_from_this(), "Inserted"), a_row + k);
        }
    }
};

// A model over a tree the test builds under its root.
class TestModel : public MasterModelBase {
public:
    TestModel() : MasterModelBase(std::make_shared<MasterModelItem>()) {}
    using MasterModelBase::getRoot;
};

// Builds the rows of a request's jobs the way the Explorer shows lists:
// "Jobs" / job row / "weight", "Operations" / operation row /
// "processingDuration", "Resources" / demand row / "acquire". Returns the
// "Jobs" row.
std::shared_ptr<MasterModelItem> addJobRows(MasterModelBase& a_model, std::shared_ptr<MasterModelItem> const& a_parent,
                                            scheduler::Request& a_request);

// Every row below a_jobs reads the request as it stands now: the job rows
// their positions, and each field row its element's value.
void expectRowsMatch(MasterModelBase& a_model, MasterModelItem& a_jobs, scheduler::Request const& a_request);

// Fills a context menu from the row's item and picks the action of that
// text; false when the menu has no enabled action of that text.
bool pickMenuAction(MasterModel& a_model, QModelIndex const& a_index, std::string const& a_text);

// Every row below a_start, one line each: depth, caption, value text and the
// flags of column 1 ("E" editable, "C" checkable), check state when checkable.
std::string dumpRows(QAbstractItemModel const& a_model, QModelIndex const& a_start);

// Turns the warnings of QAbstractItemModelTester into test failures while it lives.
class CheckedModel {
public:
    explicit CheckedModel(QAbstractItemModel& a_model);
    ~CheckedModel();
    CheckedModel(CheckedModel const&) = delete;
    CheckedModel& operator=(CheckedModel const&) = delete;

private:
    QtMessageHandler m_previous;
    QAbstractItemModelTester m_tester;
};

// Switches assertion checking on for its life, throwing or not as asked, and
// records each failed expression; restores the checking as it found it.
class AssertionRecorder {
public:
    explicit AssertionRecorder(bool a_throw = false);
    ~AssertionRecorder();
    AssertionRecorder(AssertionRecorder const&) = delete;
    AssertionRecorder& operator=(AssertionRecorder const&) = delete;

    std::vector<std::string> m_failed;

private:
    bool m_throw;
    bool m_wasEnabled;
    bool m_wasThrowing;
    boost::signals2::scoped_connection m_connection;
};

// Sets the raw-seconds switch for its life; the switch is on afterwards again.
class RawSeconds {
public:
    explicit RawSeconds(bool a_useRawSeconds) { GlobalConfiguration::instance().setUseRawSeconds(a_useRawSeconds); }
    ~RawSeconds() { GlobalConfiguration::instance().setUseRawSeconds(true); }
    RawSeconds(RawSeconds const&) = delete;
    RawSeconds& operator=(RawSeconds const&) = delete;
};

}  // namespace calvora::test
