/*
 * Builds the trees of rows through which scheduler objects and the generator configuration are
 * shown and edited. A row is given a reference object, not a plain value, and that reference is
 * composed step by step from a root: a list element, then a member, then a member of that member.
 * The createItemImpl overloads are told apart by reference type and object type. Helpers such as
 * field, value, count and list append their row to the parent, while record, element and criterion
 * leave that to the caller, so a builder must know which kind it calls. Response rows are
 * read-only.
 */
#include "calvora/ItemFactory.h"

#include <string>
#include <type_traits>
#include <utility>

#include "base/Interval.h"
#include "calvora/ContainerItem.h"
#include "calvora/EditableValueItem.h"
#include "calvora/HeaderItem.h"
#include "calvora/RandomRequestGeneratorConfiguration.h"
#include "calvora/ReferenceObjects/EncapsulatedReference.h"
#include "calvora/ReferenceObjects/MemberFunctionReference.h"
#include "calvora/ValueItem.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace ItemFactory {

namespace {

using namespace refs;
using ReferenceObjects::EncapsulatedReference;
using ReferenceObjects::MemberFunctionReference;

// Extends a reference by one step, from an object to one of its members. Calls nest:
// member(member(scenario, &Scenario::m_targetDemand), &TargetDemand::m_alpha) leads to alpha.
// Class is deduced apart from Parent because a pointer to an inherited member carries the base
// class in its type, as m_performResequencing does with LocalSearchParameters.
template <typename Parent, typename Field, typename Class>
MemberReference<Parent, Field, Class> member(Parent const& a_parent, Field Class::*a_member) {
    return MemberReference<Parent, Field, Class>(a_parent, a_member);
}

// An editable field row, appended to the parent.
template <typename Reference>
Item field(Item const& a_parent, char const* a_caption, Reference a_reference) {
    // The link is made in both directions: the constructor receives the parent, and addChild
    // enters the row among the parent's children. The order of the field and value calls in a
    // builder is therefore the order of the rows.
    auto const item = std::make_shared<EditableValueItem<Reference>>(a_parent, a_caption, std::move(a_reference));
    a_parent->addChild(item);
    return item;
}

// A read-only value row, appended to the parent.
template <typename Reference>
Item value(Item const& a_parent, char const* a_caption, Reference a_reference) {
    auto const item = std::make_shared<ValueItem<Reference>>(a_parent, a_caption, std::move(a_reference));
    a_parent->addChild(item);
    return item;
}

// A read-only row showing the object's toString; not attached.
template <typename Reference>
Item record(std::weak_ptr<MasterModelItem> a_parent, char const* a_caption, Reference a_reference) {
    using Object = std::remove_const_t<typename Reference::Value>;
    using TextReference = MemberFunctionReference<Reference, std::string, std::string (Object::*)() const>;
    // The row's value is what toString yields for the referenced object, so an object shown this
    // way needs a const toString without parameters that returns std::string. const is stripped
    // from Reference::Value above so that the member pointer type names the plain class.
    return std::make_shared<ValueItem<TextReference>>(std::move(a_parent), a_caption,
                                                      TextReference(std::move(a_reference), &Object::toString));
}

// An element row showing its position (or a demand's text); not attached.
template <typename Reference>
Item element(Item const& a_parent, char const* a_caption, Reference a_reference) {
    // Unlike record, this hands over the object's own reference and names no toString, so the
    // object type needs none for this row.
    return std::make_shared<ValueItem<Reference>>(a_parent, a_caption, std::move(a_reference));
}

// A read-only row with the element count of a list, appended to the parent.
template <typename ListReference>
Item count(Item const& a_parent, char const* a_caption, ListReference a_list) {
    using List = typename ListReference::Value;
    using CountReference = MemberFunctionReference<ListReference, unsigned, unsigned (*)(List const&)>;
    // Passes the function sizeOf<List> with the list reference, not a number, so the count comes
    // from the referenced list. An empty list still gets its row. The row is returned because
    // callers hang the element rows under it.
    return value(a_parent, a_caption, CountReference(std::move(a_list), &ReferenceObjects::sizeOf<List>));
}

// A list row with its element rows, appended to the parent.
template <typename ListReference, typename Element>
Item list(Item const& a_parent, char const* a_caption, ListReference a_list, Element const& a_prototype) {
    // The prototype carries the element type along with the list. Its type has to fit the last
    // parameter of the createItemImpl overload meant for the elements, for example scheduler::Job
    // for JobRef.
    Item const item = createContainerItem(a_parent, a_caption, std::move(a_list), a_prototype);
    a_parent->addChild(item);
    return item;
}

// Criterion row with "rank" and "weight"; not attached.
template <typename CriterionReference>
Item criterion(Item const& a_objectiveFunction, char const* a_caption, CriterionReference a_reference) {
    // The row and its two fields start from the same reference, so an edit of "rank" or "weight"
    // goes to the CriterionImpact whose text this row shows.
    Item const row = record(a_objectiveFunction, a_caption, a_reference);
    field(row, "rank", member(a_reference, &scheduler::CriterionImpact::m_rank));
    field(row, "weight", member(a_reference, &scheduler::CriterionImpact::m_weight));
    return row;
}

// Appends the row itself, so callers of the createItemImpl overloads for objective functions get
// back a row that is already in the tree. It is a template because the same layout serves a
// standalone objective function, one in a request and one in the generator configuration.
template <typename Reference>
Item objectiveFunction(Item const& a_parent, Reference a_reference) {
    using scheduler::ObjectiveFunction;
    Item const row = record(a_parent, "ObjectiveFunction", a_reference);
    a_parent->addChild(row);
    // The table pairs captions with member pointers and holds nothing of any particular object, so
    // one static copy per instantiation can serve every call. A new criterion needs one more entry
    // here, and its position decides where its row stands.
    static std::pair<char const*, scheduler::CriterionImpact ObjectiveFunction::*> const criteria[] = {
        {"Makespan", &ObjectiveFunction::m_makespan},
        {"WeightedWaitingRatio", &ObjectiveFunction::m_weightedWaitingRatio},
        {"TotalWeightedCompletionTime", &ObjectiveFunction::m_totalWeightedCompletionTime},
        {"TotalWeightedTardiness", &ObjectiveFunction::m_totalWeightedTardiness},
        {"MaximumLateness", &ObjectiveFunction::m_maximumLateness},
        {"NmbTimeLagViolations", &ObjectiveFunction::m_nmbTimeLagViolations},
        {"TimeLagViolationSeverity", &ObjectiveFunction::m_timeLagViolationSeverity},
        {"TimeLagViolationExceedance", &ObjectiveFunction::m_timeLagViolationExceedance},
        {"TotalScore", &ObjectiveFunction::m_totalScore},
        {"OverallTargetSatisfaction", &ObjectiveFunction::m_overallTargetSatisfaction}};
    // Each member pointer is joined to a_reference to reach one criterion. For "Makespan" the path
    // is objective function, m_makespan, then m_rank or m_weight inside criterion.
    for (auto const& [caption, impact] : criteria) {
        // criterion returns its row unattached, so without this addChild the row would know its
        // parent but not be among its children.
        row->addChild(criterion(row, caption, member(a_reference, impact)));
    }
    return row;
}

// Attaches its own row and returns nothing, so parameters only has to call it at the place where
// the group should stand.
template <typename Reference>
void constructionHeuristicParameters(Item const& a_parent, Reference a_reference) {
    using scheduler::ConstructionHeuristicParameters;
    Item const row = record(a_parent, "ConstructionHeuristicParameters", a_reference);
    a_parent->addChild(row);
    field(row, "method", member(a_reference, &ConstructionHeuristicParameters::m_method));
    field(row, "relativeRCLSize", member(a_reference, &ConstructionHeuristicParameters::m_relativeRCLSize));
    field(row, "tournamentSize", member(a_reference, &ConstructionHeuristicParameters::m_tournamentSize));
}

// Mixes members of two classes under one row: the strategy and its limits belong to
// HillClimbingParameters, while the two perform flags are declared through LocalSearchParameters.
template <typename Reference>
void hillClimbingParameters(Item const& a_parent, Reference a_reference) {
    using scheduler::HillClimbingParameters;
    using scheduler::LocalSearchParameters;
    Item const row = record(a_parent, "HillClimbingParameters", a_reference);
    a_parent->addChild(row);
    field(row, "strategy", member(a_reference, &HillClimbingParameters::m_strategy));
    // The pointer names LocalSearchParameters, and member deduces its Class from that, while
    // a_reference still refers to the HillClimbingParameters object. The simulated annealing group
    // does the same, so both groups show their own copy of these flags.
    field(row, "performResequencing", member(a_reference, &LocalSearchParameters::m_performResequencing));
    field(row, "performReassignment", member(a_reference, &LocalSearchParameters::m_performReassignment));
    field(row, "historyLength", member(a_reference, &HillClimbingParameters::m_historyLength));
    field(row, "growthFactor", member(a_reference, &HillClimbingParameters::m_growthFactor));
    field(row, "relativeIterationLimit", member(a_reference, &HillClimbingParameters::m_relativeIterationLimit));
}

// Follows the layout of hillClimbingParameters, with the shared local search flags first and the
// annealing settings after them.
template <typename Reference>
void simulatedAnnealingParameters(Item const& a_parent, Reference a_reference) {
    using scheduler::LocalSearchParameters;
    using scheduler::SimulatedAnnealingParameters;
    Item const row = record(a_parent, "SimulatedAnnealingParameters", a_reference);
    a_parent->addChild(row);
    field(row, "performResequencing", member(a_reference, &LocalSearchParameters::m_performResequencing));
    field(row, "performReassignment", member(a_reference, &LocalSearchParameters::m_performReassignment));
    field(row, "initialTemperatureNmbSamples",
          member(a_reference, &SimulatedAnnealingParameters::m_initialTemperatureNmbSamples));
    field(row, "initialTemperatureQuantile",
          member(a_reference, &SimulatedAnnealingParameters::m_initialTemperatureQuantile));
    field(row, "coolingFactor", member(a_reference, &SimulatedAnnealingParameters::m_coolingFactor));
    field(row, "maxNmbOfNonimprovingMoves",
          member(a_reference, &SimulatedAnnealingParameters::m_maxNmbOfNonimprovingMoves));
}

// Lays out nine children in a fixed order, with the three nested groups at positions 3, 5 and 7
// when counted from 0. The row is attached before it is returned, as with objectiveFunction.
template <typename Reference>
Item parameters(Item const& a_parent, Reference a_reference) {
    using scheduler::Parameters;
    Item const row = record(a_parent, "Parameters", a_reference);
    a_parent->addChild(row);
    field(row, "startDatePolicy", member(a_reference, &Parameters::m_startDatePolicy));
    field(row, "nmbInitialSolutions", member(a_reference, &Parameters::m_nmbInitialSolutions));
    field(row, "maxNmbThreads", member(a_reference, &Parameters::m_maxNmbThreads));
    constructionHeuristicParameters(row, member(a_reference, &Parameters::m_constructionHeuristicParameters));
    // The flag is an ordinary field, and the group that follows is built whatever its value is.
    // Switching hill climbing off therefore leaves its settings visible and editable. The same
    // holds for simulated annealing below.
    field(row, "performHillClimbing", member(a_reference, &Parameters::m_performHillClimbing));
    hillClimbingParameters(row, member(a_reference, &Parameters::m_hillClimbingParameters));
    field(row, "performSimulatedAnnealing", member(a_reference, &Parameters::m_performSimulatedAnnealing));
    simulatedAnnealingParameters(row, member(a_reference, &Parameters::m_simulatedAnnealingParameters));
    field(row, "randomSeed", member(a_reference, &Parameters::m_randomSeed));
    return row;
}

// The indicator group of one member of the response, appended to "Response".
template <typename Reference>
void indicators(Item const& a_parent, char const* a_caption, Reference a_reference) {
    using scheduler::Indicators;
    // Called twice for a response, with m_indicators and with m_utopiaIndicators, so the caption
    // is what tells the two groups apart. The children are made with value and not field, since
    // they are results and not input.
    Item const row = record(a_parent, a_caption, a_reference);
    a_parent->addChild(row);
    value(row, "makespan", member(a_reference, &Indicators::m_makespan));
    value(row, "weightedWaitingRatio", member(a_reference, &Indicators::m_weightedWaitingRatio));
    value(row, "totalWeightedCompletionTime", member(a_reference, &Indicators::m_totalWeightedCompletionTime));
    value(row, "totalWeightedTardiness", member(a_reference, &Indicators::m_totalWeightedTardiness));
    value(row, "maximumLateness", member(a_reference, &Indicators::m_maximumLateness));
    value(row, "nmbTimeLagViolations", member(a_reference, &Indicators::m_nmbTimeLagViolations));
    value(row, "timeLagViolationSeverity", member(a_reference, &Indicators::m_timeLagViolationSeverity));
    value(row, "timeLagViolationExceedance", member(a_reference, &Indicators::m_timeLagViolationExceedance));
    value(row, "totalScore", member(a_reference, &Indicators::m_totalScore));
    value(row, "overallTargetSatisfaction", member(a_reference, &Indicators::m_overallTargetSatisfaction));
}

// Supplies the prototype for the scenario's "Resources" list. The list of the same caption under
// an operation holds ResourceDemand elements and takes a different prototype.
scheduler::Resource defaultResource() { return scheduler::Resource(); }

// Shared body of the addItemsForRange overloads. It appends one row for the range as a whole and
// puts editable "min" and "max" rows below it. Nothing here compares the two bounds;
// RandomRequestGeneratorConfiguration::assertValid does that for the ranges it lists.
template <typename T>
void rangeItems(Item const& a_parent, std::string const& a_caption,
                RandomRequestGeneratorConfiguration const& a_configuration,
                RandomRequestGeneratorConfiguration::Range<T> RandomRequestGeneratorConfiguration::*a_member) {
    using Range = RandomRequestGeneratorConfiguration::Range<T>;
    // The rows write through the const root into the model's configuration.
    using Root = ObjectReference<RandomRequestGeneratorConfiguration const>;
    // Both bounds extend this one reference, so the path is configuration, range member, then
    // m_min or m_max. The configuration has to outlive the rows that refer into it.
    auto const range = member(Root(a_configuration), a_member);
    Item const row = value(a_parent, a_caption.c_str(), range);
    field(row, "min", member(range, &Range::m_min));
    field(row, "max", member(range, &Range::m_max));
}

}  // namespace

// The interval row with editable "beginning" and "end"; not attached.
template <typename Reference>
Item createBaseIntervalItem(Item const& a_parent, std::string const& a_caption, Reference a_reference) {
    using base::Interval;
    using base::PointInTime;
    using Bound = EncapsulatedReference<Reference, PointInTime, decltype(&Interval::getBegin),
                                        void (Interval::*)(PointInTime)>;
    // The interval is shown through its own reference, without record and its toString. The row is
    // returned unattached because both callers in this namespace pass it straight to addChild.
    Item const row = std::make_shared<ValueItem<Reference>>(a_parent, a_caption, a_reference);
    // The bounds are read and written through the interval's getter and setter, not through member
    // pointers. Bound takes its getter type from getBegin, so getEnd has to have a matching
    // signature, and both setters must accept a PointInTime.
    field(row, "beginning", Bound(a_reference, &Interval::getBegin, &Interval::setBegin));
    field(row, "end", Bound(a_reference, &Interval::getEnd, &Interval::setEnd));
    return row;
}

// Overload for points in time. rangeItems is a template in an unnamed namespace, so other source
// files reach it through these overloads, and a range over a further value type needs an overload
// of its own.
void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      RandomRequestGeneratorConfiguration const& a_configuration,
                      RandomRequestGeneratorConfiguration::Range<base::PointInTime> RandomRequestGeneratorConfiguration::*a_member) {
    rangeItems(a_parent, a_caption, a_configuration, a_member);
}

// Overload for durations, chosen by the type of the member pointer that the caller passes.
void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      RandomRequestGeneratorConfiguration const& a_configuration,
                      RandomRequestGeneratorConfiguration::Range<base::Duration> RandomRequestGeneratorConfiguration::*a_member) {
    rangeItems(a_parent, a_caption, a_configuration, a_member);
}

// Overload for ranges of double, such as factors and costs.
void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      RandomRequestGeneratorConfiguration const& a_configuration,
                      RandomRequestGeneratorConfiguration::Range<double> RandomRequestGeneratorConfiguration::*a_member) {
    rangeItems(a_parent, a_caption, a_configuration, a_member);
}

// Overload for ranges of unsigned, such as counts.
void addItemsForRange(Item const& a_parent, std::string const& a_caption,
                      RandomRequestGeneratorConfiguration const& a_configuration,
                      RandomRequestGeneratorConfiguration::Range<unsigned> RandomRequestGeneratorConfiguration::*a_member) {
    rangeItems(a_parent, a_caption, a_configuration, a_member);
}

// The unnamed last parameter takes part in overload resolution and is not read; the contents come
// through a_reference. The returned row is already attached to a_parent.
Item createItemImpl(Item const& a_parent, ObjectiveFunctionRef a_reference, scheduler::ObjectiveFunction const&) {
    return objectiveFunction(a_parent, a_reference);
}

// Same rows as above for an objective function reached through a request. Only the reference type
// differs, and with it the path that an edit takes to its object.
Item createItemImpl(Item const& a_parent, RequestObjectiveFunctionRef a_reference,
                    scheduler::ObjectiveFunction const&) {
    return objectiveFunction(a_parent, a_reference);
}

// Same rows for the objective function inside the generator configuration.
Item createItemImpl(Item const& a_parent, GeneratorObjectiveFunctionRef a_reference,
                    scheduler::ObjectiveFunction const&) {
    return objectiveFunction(a_parent, a_reference);
}

// The row comes back already attached, because parameters appends it.
Item createItemImpl(Item const& a_parent, ParametersRef a_reference, scheduler::Parameters const&) {
    return parameters(a_parent, a_reference);
}

// Same rows for parameters reached through a request, so an edit goes to the request's own
// parameters.
Item createItemImpl(Item const& a_parent, RequestParametersRef a_reference, scheduler::Parameters const&) {
    return parameters(a_parent, a_reference);
}

// Same rows for the parameters inside the generator configuration.
Item createItemImpl(Item const& a_parent, GeneratorParametersRef a_reference, scheduler::Parameters const&) {
    return parameters(a_parent, a_reference);
}

// Appends the scenario row itself, unlike the overloads for list elements further down, which
// return theirs unattached. The lists bring in those overloads' element types: jobs contain
// operations, and operations contain demands, successor indices and target contributions.
Item createItemImpl(Item const& a_parent, ScenarioRef a_reference, scheduler::Scenario const&) {
    using scheduler::Scenario;
    Item const row = record(a_parent, "Scenario", a_reference);
    a_parent->addChild(row);
    // createBaseIntervalItem leaves its row unattached, so it is added here. As the first call it
    // puts the horizon at position 0, ahead of the four lists.
    row->addChild(createBaseIntervalItem(row, "Scheduling Horizon", member(a_reference, &Scenario::m_schedulingHorizon)));
    list(row, "Jobs", member(a_reference, &Scenario::m_jobs), scheduler::Job());
    list(row, "Resources", member(a_reference, &Scenario::m_resources), defaultResource());
    list(row, "BatchFamilies", member(a_reference, &Scenario::m_batchFamilies), scheduler::BatchFamily());
    list(row, "SetupFamilies", member(a_reference, &Scenario::m_setupFamilies), scheduler::SetupFamily());
    // Kept in a variable because three rows start from it: the "TargetDemand" row, its "alpha"
    // field and its "Targets" list.
    TargetDemandRef const targetDemand = member(a_reference, &Scenario::m_targetDemand);
    Item const demand = record(row, "TargetDemand", targetDemand);
    field(demand, "alpha", member(targetDemand, &scheduler::TargetDemand::m_alpha));
    list(demand, "Targets", member(targetDemand, &scheduler::TargetDemand::m_targets), scheduler::Target());
    // record does not attach, so the group is entered by hand. Being added last, it stands after
    // the lists at position 5, counted from 0.
    row->addChild(demand);
    return row;
}

// Returns the row unattached with its fields already below it. The other list element overloads
// follow the same contract, so attaching is up to whoever asks for the row.
Item createItemImpl(Item const& a_parent, TargetRef a_reference, scheduler::Target const&) {
    using scheduler::Target;
    Item const row = element(a_parent, "ProductionTarget", a_reference);
    field(row, "identifier", member(a_reference, &Target::m_identifier));
    field(row, "weight", member(a_reference, &Target::m_weight));
    field(row, "initialVolume", member(a_reference, &Target::m_initialVolume));
    field(row, "requestedVolume", member(a_reference, &Target::m_requestedVolume));
    return row;
}

// Plain values come first as fields, and the two nested lists follow, each with the prototype for
// its own element type. The row itself is left unattached.
Item createItemImpl(Item const& a_parent, JobRef a_reference, scheduler::Job const&) {
    using scheduler::Job;
    Item const row = element(a_parent, "Job", a_reference);
    field(row, "identifier", member(a_reference, &Job::m_identifier));
    field(row, "weight", member(a_reference, &Job::m_weight));
    field(row, "initiationDate", member(a_reference, &Job::m_initiationDate));
    field(row, "releaseDate", member(a_reference, &Job::m_releaseDate));
    field(row, "dueDate", member(a_reference, &Job::m_dueDate));
    field(row, "nmbItems", member(a_reference, &Job::m_nmbItems));
    list(row, "Operations", member(a_reference, &Job::m_operations), scheduler::Operation());
    list(row, "MaximumTimeLags", member(a_reference, &Job::m_maximumTimeLags), scheduler::MaximumTimeLag());
    return row;
}

// Deepest of the nested element rows on the job side, with three lists of its own. The indices
// edited here are plain numbers, and nothing in this function checks them against the lists of the
// scenario.
Item createItemImpl(Item const& a_parent, OperationRef a_reference, scheduler::Operation const&) {
    using scheduler::Operation;
    Item const row = element(a_parent, "Operation", a_reference);
    field(row, "processingDuration", member(a_reference, &Operation::m_processingDuration));
    field(row, "batchFamilyIndex", member(a_reference, &Operation::m_batchFamilyIndex));
    field(row, "rank", member(a_reference, &Operation::m_rank));
    field(row, "score", member(a_reference, &Operation::m_score));
    // This prototype is built with explicit arguments, where the other struct prototypes are
    // default-constructed.
    list(row, "Resources", member(a_reference, &Operation::m_resources), scheduler::ResourceDemand(0, false));
    // The elements are bare indices and not structs, so a plain 0 serves as prototype. The
    // overload for SuccessorRef turns each into a single editable row.
    list(row, "SuccessorOperations", member(a_reference, &Operation::m_successorOperations), 0);
    list(row, "TargetContributions", member(a_reference, &Operation::m_targetContributions),
         scheduler::TargetContribution());
    return row;
}

// Captioned "Resource" like a row of the scenario's resource list, but it shows the demand of one
// operation, which names its resource by index.
Item createItemImpl(Item const& a_parent, DemandRef a_reference, scheduler::ResourceDemand const&) {
    using scheduler::ResourceDemand;
    Item const row = element(a_parent, "Resource", a_reference);
    field(row, "resourceIndex", member(a_reference, &ResourceDemand::m_resourceIndex));
    field(row, "acquire", member(a_reference, &ResourceDemand::m_acquire));
    field(row, "setupFamilyIndex", member(a_reference, &ResourceDemand::m_setupFamilyIndex));
    return row;
}

// The element is itself the value to edit, so the row is an EditableValueItem without children,
// where the struct elements get a read-only row with fields below. It is returned unattached;
// going through field would append it.
Item createItemImpl(Item const& a_parent, SuccessorRef a_reference, unsigned const&) {
    return std::make_shared<EditableValueItem<SuccessorRef>>(a_parent, "index", a_reference);
}

// An unattached row with two fields, the index of a target and the volume contributed to it.
Item createItemImpl(Item const& a_parent, ContributionRef a_reference, scheduler::TargetContribution const&) {
    using scheduler::TargetContribution;
    Item const row = element(a_parent, "TargetContribution", a_reference);
    field(row, "targetIndex", member(a_reference, &TargetContribution::m_targetIndex));
    field(row, "volume", member(a_reference, &TargetContribution::m_volume));
    return row;
}

// An unattached row. Start and end are given as operation indices beside a start date, and all six
// values are independent fields, so changing one does not adjust the others here.
Item createItemImpl(Item const& a_parent, TimeLagRef a_reference, scheduler::MaximumTimeLag const&) {
    using scheduler::MaximumTimeLag;
    Item const row = element(a_parent, "MaximumTimeLag", a_reference);
    field(row, "startDate", member(a_reference, &MaximumTimeLag::m_startDate));
    field(row, "startOperationIndex", member(a_reference, &MaximumTimeLag::m_startOperationIndex));
    field(row, "endOperationIndex", member(a_reference, &MaximumTimeLag::m_endOperationIndex));
    field(row, "maximumDuration", member(a_reference, &MaximumTimeLag::m_maximumDuration));
    field(row, "ultimateDuration", member(a_reference, &MaximumTimeLag::m_ultimateDuration));
    field(row, "violationCost", member(a_reference, &MaximumTimeLag::m_violationCost));
    return row;
}

// Describes a resource of the scenario, with its unavailability periods as a nested list. The row
// is returned unattached.
Item createItemImpl(Item const& a_parent, ResourceRef a_reference, scheduler::Resource const&) {
    using scheduler::Resource;
    Item const row = element(a_parent, "Resource", a_reference);
    field(row, "identifier", member(a_reference, &Resource::m_identifier));
    field(row, "availabilityDate", member(a_reference, &Resource::m_availabilityDate));
    field(row, "initialSetupFamilyIndex", member(a_reference, &Resource::m_initialSetupFamilyIndex));
    list(row, "UnavailabilityPeriods", member(a_reference, &Resource::m_unavailabilityPeriods),
         scheduler::UnavailabilityPeriod());
    return row;
}

Item createItemImpl(Item const& a_parent, PeriodRef a_reference, scheduler::UnavailabilityPeriod const&) {
    using scheduler::UnavailabilityPeriod;
    Item const row = element(a_parent, "UnavailabilityPeriod", a_reference);
    field(row, "identifier", member(a_reference, &UnavailabilityPeriod::m_identifier));
    // Reuses the interval layout of the scheduling horizon, so the period's bounds are also edited
    // through the interval's setters. The explicit addChild is needed because that helper does not
    // attach.
    row->addChild(createBaseIntervalItem(row, "Interval", member(a_reference, &UnavailabilityPeriod::m_interval)));
    return row;
}

// An unattached row with three fields and no nested list.
Item createItemImpl(Item const& a_parent, BatchFamilyRef a_reference, scheduler::BatchFamily const&) {
    using scheduler::BatchFamily;
    Item const row = element(a_parent, "BatchFamily", a_reference);
    field(row, "identifier", member(a_reference, &BatchFamily::m_identifier));
    field(row, "maxNmbJobsPerBatch", member(a_reference, &BatchFamily::m_maxNmbJobsPerBatch));
    field(row, "maxNmbItemsPerBatch", member(a_reference, &BatchFamily::m_maxNmbItemsPerBatch));
    return row;
}

// An unattached row. Its constraints are a nested list, so each can be opened and edited on its
// own.
Item createItemImpl(Item const& a_parent, SetupFamilyRef a_reference, scheduler::SetupFamily const&) {
    using scheduler::SetupFamily;
    Item const row = element(a_parent, "SetupFamily", a_reference);
    field(row, "identifier", member(a_reference, &SetupFamily::m_identifier));
    list(row, "SetupConstraints", member(a_reference, &SetupFamily::m_setupConstraints), scheduler::SetupConstraint());
    return row;
}

// An unattached row. The constraint names the preceding family by index, and the succeeding one is
// not among its fields.
Item createItemImpl(Item const& a_parent, SetupConstraintRef a_reference, scheduler::SetupConstraint const&) {
    using scheduler::SetupConstraint;
    Item const row = element(a_parent, "SetupConstraint", a_reference);
    field(row, "precedingFamilyIndex", member(a_reference, &SetupConstraint::m_precedingFamilyIndex));
    field(row, "setupDuration", member(a_reference, &SetupConstraint::m_setupDuration));
    return row;
}

// Builds the whole response tree at once and returns the heading unattached for the caller to add.
// Values are shown through a_reference, while a_object is read for list sizes alone, so both must
// stand for the same response. The number of element rows is fixed by the sizes at the time of the
// call; a response with other sizes needs a new tree, which MasterModel::setResponse builds.
Item createItemImpl(Item const& a_parent, ResponseRef a_reference, scheduler::Response const& a_object) {
    using scheduler::Response;
    using scheduler::ScheduledJob;
    using scheduler::ScheduledOperation;
    using scheduler::ScheduledSetupInterval;
    using scheduler::TargetSatisfaction;
    Item const heading = std::make_shared<HeaderItem>(a_parent, "Response");
    // The order of the groups under the heading matters outside this function: MasterModel expands
    // positions 1 to 3, which are "Indicators", "UtopiaIndicators" and "Statistics". A row
    // inserted before them would shift that choice.
    value(heading, "type", member(a_reference, &Response::m_type));
    indicators(heading, "Indicators", member(a_reference, &Response::m_indicators));
    indicators(heading, "UtopiaIndicators", member(a_reference, &Response::m_utopiaIndicators));

    auto const statisticsReference = member(a_reference, &Response::m_statistics);
    Item const statistics = record(heading, "Statistics", statisticsReference);
    // Attached by hand because record does not do it; the value calls below then append to a row
    // that is already in the tree.
    heading->addChild(statistics);
    using scheduler::Statistics;
    value(statistics, "nmbImprovements", member(statisticsReference, &Statistics::m_nmbImprovements));
    value(statistics, "nmbEvaluatedMoves", member(statisticsReference, &Statistics::m_nmbEvaluatedMoves));
    value(statistics, "nmbImprovingMoves", member(statisticsReference, &Statistics::m_nmbImprovingMoves));
    value(statistics, "nmbMonotonicMoves", member(statisticsReference, &Statistics::m_nmbMonotonicMoves));
    value(statistics, "nmbDeterioratingMoves", member(statisticsReference, &Statistics::m_nmbDeterioratingMoves));
    value(statistics, "nmbConstructedSolutions", member(statisticsReference, &Statistics::m_nmbConstructedSolutions));
    value(statistics, "completedComputation", member(statisticsReference, &Statistics::m_completedComputation));
    value(statistics, "elapsedSeconds", member(statisticsReference, &Statistics::m_elapsedSeconds));

    // Not declared const, because decltype(jobsReference) becomes a template argument below and
    // const would become part of that type. The other list references in this function are handled
    // the same way.
    auto jobsReference = member(a_reference, &Response::m_jobs);
    Item const jobs = count(heading, "Jobs", jobsReference);
    // With two jobs of three and zero operations, this gives two "ScheduledJob" rows: the first
    // has a "ScheduledOperations" row with three children, the second has one with none.
    for (unsigned i = 0; i < a_object.m_jobs.size(); ++i) {
        ListObjectReference<decltype(jobsReference)> const job(jobsReference, i);
        Item const jobRow = element(jobs, "ScheduledJob", job);
        jobs->addChild(jobRow);
        // Starts from the job element, so the path grows to response, m_jobs, element i,
        // m_operations and, in the inner loop, element j.
        auto operationsReference = member(job, &ScheduledJob::m_operations);
        Item const operations = count(jobRow, "ScheduledOperations", operationsReference);
        // The bound is read from the same job i that the reference above was built on. If the two
        // indices drifted apart, rows could refer to operations that the job does not have.
        for (unsigned j = 0; j < a_object.m_jobs[i].m_operations.size(); ++j) {
            ListObjectReference<decltype(operationsReference)> const operation(operationsReference, j);
            Item const operationRow = element(operations, "ScheduledOperation", operation);
            operations->addChild(operationRow);
            value(operationRow, "originalIndex", member(operation, &ScheduledOperation::m_originalIndex));
            value(operationRow, "processingInterval", member(operation, &ScheduledOperation::m_processingInterval));
            value(operationRow, "isCritical", member(operation, &ScheduledOperation::m_isCritical));
            value(operationRow, "timeLagViolationSeverity",
                  member(operation, &ScheduledOperation::m_timeLagViolationSeverity));
            value(operationRow, "timeLagViolationExceedance",
                  member(operation, &ScheduledOperation::m_timeLagViolationExceedance));
        }
    }

    auto setupIntervalsReference = member(a_reference, &Response::m_setupIntervals);
    Item const setupIntervals = count(heading, "SetupIntervals", setupIntervalsReference);
    // Same pattern as for the jobs: a count row, then one unattached element row per index that is
    // added by hand. An empty list leaves the count row without children.
    for (unsigned k = 0; k < a_object.m_setupIntervals.size(); ++k) {
        ListObjectReference<decltype(setupIntervalsReference)> const interval(setupIntervalsReference, k);
        Item const row = element(setupIntervals, "SetupInterval", interval);
        setupIntervals->addChild(row);
        value(row, "resourceIndex", member(interval, &ScheduledSetupInterval::m_resourceIndex));
        value(row, "interval", member(interval, &ScheduledSetupInterval::m_interval));
        value(row, "precedingFamilyIndex", member(interval, &ScheduledSetupInterval::m_precedingFamilyIndex));
        value(row, "succeedingFamilyIndex", member(interval, &ScheduledSetupInterval::m_succeedingFamilyIndex));
    }

    auto satisfactionsReference = member(a_reference, &Response::m_targetSatisfactions);
    Item const satisfactions = count(heading, "TargetSatisfactions", satisfactionsReference);
    // The last group follows the same pattern, with two read-only values for each target
    // satisfaction.
    for (unsigned t = 0; t < a_object.m_targetSatisfactions.size(); ++t) {
        ListObjectReference<decltype(satisfactionsReference)> const satisfaction(satisfactionsReference, t);
        Item const row = element(satisfactions, "TargetSatisfaction", satisfaction);
        satisfactions->addChild(row);
        value(row, "scheduledVolume", member(satisfaction, &TargetSatisfaction::m_scheduledVolume));
        value(row, "completionRate", member(satisfaction, &TargetSatisfaction::m_completionRate));
    }
    return heading;
}

}  // namespace ItemFactory
