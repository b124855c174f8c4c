#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calvora/tree/NumberRange.h"
#include "calvora/tree/references.h"
#include "generator/RandomRequestGeneratorConfiguration.h"

namespace calvora {

class MasterModelItem;

// The subtree builders of the workbench's trees, one per object type and
// reference path. Each gets the parent row, the reference from the model's
// edited object to the object and the object itself (whose list lengths the
// response builder reads); every row reads and writes through references.
namespace ItemFactory {

using Item = std::shared_ptr<MasterModelItem>;

// "ObjectiveFunction" with its ten criteria, and "Parameters" with its fields
// and three search records: appended to the parent, and returned.
Item createItemImpl(Item const& a_parent, refs::ObjectiveFunctionRef a_reference,
                    scheduler::ObjectiveFunction const& a_object);
Item createItemImpl(Item const& a_parent, refs::RequestObjectiveFunctionRef a_reference,
                    scheduler::ObjectiveFunction const& a_object);
Item createItemImpl(Item const& a_parent, refs::GeneratorObjectiveFunctionRef a_reference,
                    scheduler::ObjectiveFunction const& a_object);
Item createItemImpl(Item const& a_parent, refs::ParametersRef a_reference, scheduler::Parameters const& a_object);
Item createItemImpl(Item const& a_parent, refs::RequestParametersRef a_reference,
                    scheduler::Parameters const& a_object);
Item createItemImpl(Item const& a_parent, refs::GeneratorParametersRef a_reference,
                    scheduler::Parameters const& a_object);
// "Scenario" with the horizon, its four lists and the target demand: appended to the parent, and returned.
Item createItemImpl(Item const& a_parent, refs::ScenarioRef a_reference, scheduler::Scenario const& a_object);

// The element rows of the request's lists, returned unattached.
Item createItemImpl(Item const& a_parent, refs::JobRef a_reference, scheduler::Job const& a_object);
Item createItemImpl(Item const& a_parent, refs::OperationRef a_reference, scheduler::Operation const& a_object);
Item createItemImpl(Item const& a_parent, refs::DemandRef a_reference, scheduler::ResourceDemand const& a_object);
Item createItemImpl(Item const& a_parent, refs::SuccessorRef a_reference, unsigned const& a_object);
Item createItemImpl(Item const& a_parent, refs::ContributionRef a_reference,
                    scheduler::TargetContribution const& a_object);
Item createItemImpl(Item const& a_parent, refs::TimeLagRef a_reference, scheduler::MaximumTimeLag const& a_object);
Item createItemImpl(Item const& a_parent, refs::ResourceRef a_reference, scheduler::Resource const& a_object);
Item createItemImpl(Item const& a_parent, refs::PeriodRef a_reference, scheduler::UnavailabilityPeriod const& a_object);
Item createItemImpl(Item const& a_parent, refs::BatchFamilyRef a_reference, scheduler::BatchFamily const& a_object);
Item createItemImpl(Item const& a_parent, refs::SetupFamilyRef a_reference, scheduler::SetupFamily const& a_object);
Item createItemImpl(Item const& a_parent, refs::SetupConstraintRef a_reference,
                    scheduler::SetupConstraint const& a_object);
Item createItemImpl(Item const& a_parent, refs::TargetRef a_reference, scheduler::Target const& a_object);

// The read-only "Response" heading with its subtree, returned unattached.
Item createItemImpl(Item const& a_parent, refs::ResponseRef a_reference, scheduler::Response const& a_object);

// A read-only row showing the range of the configuration's member as
// "[min, max]" in seconds or numbers, with editable "min" and "max" below it;
// appended to the parent. Counts, which the generator draws as signed 32-bit
// numbers, take 0 to 2147483647; "min" takes a_minRange where it is given
// (a minimum the generator's validation bounds), within that and its type's.
// Nothing checks min against max.
void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      generator::RandomRequestGeneratorConfiguration const& a_configuration,
                      generator::RandomRequestGeneratorConfiguration::Range<base::PointInTime>
                          generator::RandomRequestGeneratorConfiguration::*a_member,
                      std::optional<NumberRange> const& a_minRange = std::nullopt);
void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      generator::RandomRequestGeneratorConfiguration const& a_configuration,
                      generator::RandomRequestGeneratorConfiguration::Range<base::Duration>
                          generator::RandomRequestGeneratorConfiguration::*a_member,
                      std::optional<NumberRange> const& a_minRange = std::nullopt);
void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      generator::RandomRequestGeneratorConfiguration const& a_configuration,
                      generator::RandomRequestGeneratorConfiguration::Range<double>
                          generator::RandomRequestGeneratorConfiguration::*a_member,
                      std::optional<NumberRange> const& a_minRange = std::nullopt);
void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      generator::RandomRequestGeneratorConfiguration const& a_configuration,
                      generator::RandomRequestGeneratorConfiguration::Range<unsigned>
                          generator::RandomRequestGeneratorConfiguration::*a_member,
                      std::optional<NumberRange> const& a_minRange = std::nullopt);

}  // namespace ItemFactory

}  // namespace calvora
