/*
 * Builds the tree rows for jobs and what hangs below them: operations with their resource demands,
 * successors and target contributions, and maximum time lags. The reference type picks the
 * overload of createItemImpl; the unnamed last argument, a prototype of the element, is not read
 * here. Each overload returns its row unattached, so adding it to the parent is left to the
 * caller, while the field and list rows below it attach themselves. The rows under a job wait
 * until a view asks for them; those under an operation are built at once.
 */
#include "calvora/tree/ItemFactory.h"

#include "base/time/Duration.h"
#include "calvora/tree/itemRows.h"
#include "scheduler/model/Job.h"
#include "scheduler/model/indices.h"

namespace calvora {

// The rows of a job and of its operations and time lags. A number field
// takes what the job's validation lets pass, as far as it depends on the
// field alone.
namespace ItemFactory {

using namespace rows;

// The fields start from a_job, not from a_reference: the latter is moved into the row, and list
// moves can shift the row's index before the fields are built. If job 3 has become job 2 by then,
// its fields are built for job 2.
Item createItemImpl(Item const& a_parent, JobRef a_reference, scheduler::Job const&) {
    return lazyElement(a_parent, "Job", std::move(a_reference), [](Item const& a_row, JobRef const& a_job) {
        using scheduler::Job;
        field(a_row, "identifier", member(a_job, &Job::m_identifier));
        field(a_row, "weight", member(a_job, &Job::m_weight));
        field(a_row, "initiationDate", member(a_job, &Job::m_initiationDate))->setValueRange(NumberRange::from(0.0));
        field(a_row, "releaseDate", member(a_job, &Job::m_releaseDate));
        field(a_row, "dueDate", member(a_job, &Job::m_dueDate));
        field(a_row, "nmbItems", member(a_job, &Job::m_nmbItems));
        list(a_row, "Operations", member(a_job, &Job::m_operations), scheduler::Operation());
        list(a_row, "MaximumTimeLags", member(a_job, &Job::m_maximumTimeLags), scheduler::MaximumTimeLag());
    });
}

Item createItemImpl(Item const& a_parent, OperationRef a_reference, scheduler::Operation const&) {
    using scheduler::Operation;
    // The reference is copied into the row, not moved, since the fields below are still built from
    // it. The upper bound of processingDuration comes to 2147483647 - 1 = 2147483646 seconds.
    Item const row = element(a_parent, "Operation", a_reference);
    // Finite: 2147483647 seconds is the infinite duration.
    field(row, "processingDuration", member(a_reference, &Operation::m_processingDuration))
        ->setValueRange(NumberRange::from(0.0, base::Duration::INFINITE_SECONDS - 1.0));
    field(row, "batchFamilyIndex", member(a_reference, &Operation::m_batchFamilyIndex));
    field(row, "rank", member(a_reference, &Operation::m_rank));
    field(row, "score", member(a_reference, &Operation::m_score));
    list(row, "Resources", member(a_reference, &Operation::m_resources), scheduler::ResourceDemand(0, false));
    // The literal 0 is an int and converts to the unsigned const& that the successor overload
    // takes.
    list(row, "SuccessorOperations", member(a_reference, &Operation::m_successorOperations), 0);
    list(row, "TargetContributions", member(a_reference, &Operation::m_targetContributions),
         scheduler::TargetContribution());
    return row;
}

Item createItemImpl(Item const& a_parent, DemandRef a_reference, scheduler::ResourceDemand const&) {
    using scheduler::ResourceDemand;
    // ValueItem shows a demand as its streamed text instead of its position, unlike the other
    // record elements here.
    Item const row = element(a_parent, "Resource", a_reference);
    field(row, "resourceIndex", member(a_reference, &ResourceDemand::m_resourceIndex));
    field(row, "acquire", member(a_reference, &ResourceDemand::m_acquire));
    field(row, "setupFamilyIndex", member(a_reference, &ResourceDemand::m_setupFamilyIndex));
    return row;
}

// A successor is a plain number, so the element row is itself the editable field and gets no child
// rows.
Item createItemImpl(Item const& a_parent, SuccessorRef a_reference, unsigned const&) {
    return std::make_shared<EditableValueItem<SuccessorRef>>(a_parent, "index", a_reference);
}

Item createItemImpl(Item const& a_parent, ContributionRef a_reference, scheduler::TargetContribution const&) {
    using scheduler::TargetContribution;
    Item const row = element(a_parent, "TargetContribution", a_reference);
    // The upper bound is one below INVALID_INDEX, which keeps that marker out of the range.
    field(row, "targetIndex", member(a_reference, &TargetContribution::m_targetIndex))
        ->setValueRange(NumberRange::from(0.0, scheduler::INVALID_INDEX - 1.0));
    field(row, "volume", member(a_reference, &TargetContribution::m_volume))->setValueRange(NumberRange::above(0.0));
    return row;
}

Item createItemImpl(Item const& a_parent, TimeLagRef a_reference, scheduler::MaximumTimeLag const&) {
    using scheduler::MaximumTimeLag;
    Item const row = element(a_parent, "MaximumTimeLag", a_reference);
    field(row, "startDate", member(a_reference, &MaximumTimeLag::m_startDate))->setValueRange(NumberRange::from(0.0));
    field(row, "startOperationIndex", member(a_reference, &MaximumTimeLag::m_startOperationIndex));
    // startOperationIndex above has no range set, but here INVALID_INDEX is left out.
    field(row, "endOperationIndex", member(a_reference, &MaximumTimeLag::m_endOperationIndex))
        ->setValueRange(NumberRange::from(0.0, scheduler::INVALID_INDEX - 1.0));
    field(row, "maximumDuration", member(a_reference, &MaximumTimeLag::m_maximumDuration));
    field(row, "ultimateDuration", member(a_reference, &MaximumTimeLag::m_ultimateDuration));
    field(row, "violationCost", member(a_reference, &MaximumTimeLag::m_violationCost))
        ->setValueRange(NumberRange::above(0.0));
    return row;
}

}  // namespace ItemFactory

}  // namespace calvora
