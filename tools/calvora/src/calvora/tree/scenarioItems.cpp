/*
 * Builds the editable subtree of a scenario: the scheduling horizon, the lists of jobs, resources,
 * batch families and setup families, and the target demand with its targets. The first overload
 * makes the scenario row and attaches it to the parent. The others each make the row of one list
 * element and return it unattached, for the caller to add. Lists nest through them: a resource row
 * holds a list of unavailability periods, and a setup family row a list of setup constraints.
 */
#include "calvora/tree/ItemFactory.h"

#include "calvora/tree/itemRows.h"
#include "scheduler/model/Scenario.h"

namespace calvora {

// The "Scenario" subtree and the rows of its resources, families and
// targets. A number field takes what the scenario's validation lets pass,
// as far as it depends on the field alone.
namespace ItemFactory {

using namespace rows;

namespace {

scheduler::Resource defaultResource() { return scheduler::Resource(); }

}  // namespace

Item createItemImpl(Item const& a_parent, ScenarioRef a_reference, scheduler::Scenario const&) {
    using scheduler::Scenario;
    Item const row = record(a_parent, "Scenario", a_reference);
    // Attached here, unlike the element rows below, so the caller must not add the returned row
    // again.
    a_parent->addChild(row);
    // createBaseIntervalItem does not attach its row, hence the addChild around it. Its two bounds
    // are edited through the getters and setters of Interval, not through member pointers.
    row->addChild(createBaseIntervalItem(row, "Scheduling Horizon", member(a_reference, &Scenario::m_schedulingHorizon)));
    list(row, "Jobs", member(a_reference, &Scenario::m_jobs), scheduler::Job());
    list(row, "Resources", member(a_reference, &Scenario::m_resources), defaultResource());
    list(row, "BatchFamilies", member(a_reference, &Scenario::m_batchFamilies), scheduler::BatchFamily());
    list(row, "SetupFamilies", member(a_reference, &Scenario::m_setupFamilies), scheduler::SetupFamily());
    // Named because three calls below start from this path: the text row, alpha and the target
    // list.
    TargetDemandRef const targetDemand = member(a_reference, &Scenario::m_targetDemand);
    Item const demand = record(row, "TargetDemand", targetDemand);
    field(demand, "alpha", member(targetDemand, &scheduler::TargetDemand::m_alpha));
    list(demand, "Targets", member(targetDemand, &scheduler::TargetDemand::m_targets), scheduler::Target());
    // record leaves its row unattached, and without this call the target demand would not appear.
    // Added last, it follows the setup families.
    row->addChild(demand);
    return row;
}

Item createItemImpl(Item const& a_parent, TargetRef a_reference, scheduler::Target const&) {
    using scheduler::Target;
    Item const row = element(a_parent, "ProductionTarget", a_reference);
    field(row, "identifier", member(a_reference, &Target::m_identifier));
    // The range lies above 0, so a weight of 0 is left out; the same holds for requestedVolume,
    // while initialVolume may be 0.
    field(row, "weight", member(a_reference, &Target::m_weight))->setValueRange(NumberRange::above(0.0));
    field(row, "initialVolume", member(a_reference, &Target::m_initialVolume))->setValueRange(NumberRange::from(0.0));
    field(row, "requestedVolume", member(a_reference, &Target::m_requestedVolume))
        ->setValueRange(NumberRange::above(0.0));
    return row;
}

Item createItemImpl(Item const& a_parent, ResourceRef a_reference, scheduler::Resource const&) {
    using scheduler::Resource;
    // The cell shows the resource's position in the list; its identifier is a field of its own
    // below.
    Item const row = element(a_parent, "Resource", a_reference);
    field(row, "identifier", member(a_reference, &Resource::m_identifier));
    field(row, "availabilityDate", member(a_reference, &Resource::m_availabilityDate));
    field(row, "initialSetupFamilyIndex", member(a_reference, &Resource::m_initialSetupFamilyIndex));
    // The default UnavailabilityPeriod is the list's prototype; its type matches the last
    // parameter of the overload for periods below.
    list(row, "UnavailabilityPeriods", member(a_reference, &Resource::m_unavailabilityPeriods),
         scheduler::UnavailabilityPeriod());
    return row;
}

Item createItemImpl(Item const& a_parent, PeriodRef a_reference, scheduler::UnavailabilityPeriod const&) {
    using scheduler::UnavailabilityPeriod;
    Item const row = element(a_parent, "UnavailabilityPeriod", a_reference);
    field(row, "identifier", member(a_reference, &UnavailabilityPeriod::m_identifier));
    // The interval is a row with two bounds, not a single field, and comes back unattached, so it
    // is added by hand as the scheduling horizon is.
    row->addChild(createBaseIntervalItem(row, "Interval", member(a_reference, &UnavailabilityPeriod::m_interval)));
    return row;
}

Item createItemImpl(Item const& a_parent, BatchFamilyRef a_reference, scheduler::BatchFamily const&) {
    using scheduler::BatchFamily;
    Item const row = element(a_parent, "BatchFamily", a_reference);
    field(row, "identifier", member(a_reference, &BatchFamily::m_identifier));
    // Both batch limits start at 1, so 0 cannot stand for a batch without a limit.
    field(row, "maxNmbJobsPerBatch", member(a_reference, &BatchFamily::m_maxNmbJobsPerBatch))
        ->setValueRange(NumberRange::from(1.0));
    field(row, "maxNmbItemsPerBatch", member(a_reference, &BatchFamily::m_maxNmbItemsPerBatch))
        ->setValueRange(NumberRange::from(1.0));
    return row;
}

Item createItemImpl(Item const& a_parent, SetupFamilyRef a_reference, scheduler::SetupFamily const&) {
    using scheduler::SetupFamily;
    Item const row = element(a_parent, "SetupFamily", a_reference);
    field(row, "identifier", member(a_reference, &SetupFamily::m_identifier));
    list(row, "SetupConstraints", member(a_reference, &SetupFamily::m_setupConstraints), scheduler::SetupConstraint());
    return row;
}

Item createItemImpl(Item const& a_parent, SetupConstraintRef a_reference, scheduler::SetupConstraint const&) {
    using scheduler::SetupConstraint;
    // The path to a constraint holds two indexes, that of its setup family and its own; the cell
    // shows the latter.
    Item const row = element(a_parent, "SetupConstraint", a_reference);
    field(row, "precedingFamilyIndex", member(a_reference, &SetupConstraint::m_precedingFamilyIndex));
    field(row, "setupDuration", member(a_reference, &SetupConstraint::m_setupDuration));
    return row;
}

}  // namespace ItemFactory

}  // namespace calvora
