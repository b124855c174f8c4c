/*
 * Builds the editable subtree of the scheduler parameters: general fields, then one group each for
 * the construction heuristic, hill climbing and simulated annealing. Three overloads of
 * createItemImpl pass their reference to one template, which works the same for parameters that
 * stand alone or belong to a request or to generator settings. Each group builder extends that
 * reference by one member and builds its fields from the result. Rows are attached as they are
 * made, the top one included, so the caller must not add the returned row again.
 */
#include "calvora/tree/ItemFactory.h"

#include "calvora/tree/itemRows.h"
#include "scheduler/model/Parameters.h"

namespace calvora {

// The "Parameters" subtrees. A number field takes what the parameters'
// validation lets pass, as far as it depends on the field alone.
namespace ItemFactory {

using namespace rows;

namespace {

template <typename Reference>
void constructionHeuristicParameters(Item const& a_parent, Reference a_reference) {
    using scheduler::ConstructionHeuristicParameters;
    Item const row = record(a_parent, "ConstructionHeuristicParameters", a_reference);
    a_parent->addChild(row);
    field(row, "method", member(a_reference, &ConstructionHeuristicParameters::m_method));
    // This range has an upper end of 1.0, whereas tournamentSize below has a lower bound of 1 and
    // no upper one.
    field(row, "relativeRCLSize", member(a_reference, &ConstructionHeuristicParameters::m_relativeRCLSize))
        ->setValueRange(NumberRange::from(0.0, 1.0));
    field(row, "tournamentSize", member(a_reference, &ConstructionHeuristicParameters::m_tournamentSize))
        ->setValueRange(NumberRange::from(1.0));
}

template <typename Reference>
void hillClimbingParameters(Item const& a_parent, Reference a_reference) {
    using scheduler::HillClimbingParameters;
    using scheduler::LocalSearchParameters;
    Item const row = record(a_parent, "HillClimbingParameters", a_reference);
    a_parent->addChild(row);
    field(row, "strategy", member(a_reference, &HillClimbingParameters::m_strategy));
    // The two perform flags are named through LocalSearchParameters, the base class that declares
    // them, although a_reference leads to HillClimbingParameters; a pointer to a base class member
    // also works on the derived object.
    field(row, "performResequencing", member(a_reference, &LocalSearchParameters::m_performResequencing));
    field(row, "performReassignment", member(a_reference, &LocalSearchParameters::m_performReassignment));
    field(row, "historyLength", member(a_reference, &HillClimbingParameters::m_historyLength));
    field(row, "growthFactor", member(a_reference, &HillClimbingParameters::m_growthFactor))
        ->setValueRange(NumberRange::from(1.0));
    field(row, "relativeIterationLimit", member(a_reference, &HillClimbingParameters::m_relativeIterationLimit))
        ->setValueRange(NumberRange::from(1.0));
}

template <typename Reference>
void simulatedAnnealingParameters(Item const& a_parent, Reference a_reference) {
    using scheduler::LocalSearchParameters;
    using scheduler::SimulatedAnnealingParameters;
    Item const row = record(a_parent, "SimulatedAnnealingParameters", a_reference);
    a_parent->addChild(row);
    // These are the same two inherited flags as for hill climbing, but reached through another
    // member of the parameters, so editing them here leaves the hill climbing ones as they are.
    field(row, "performResequencing", member(a_reference, &LocalSearchParameters::m_performResequencing));
    field(row, "performReassignment", member(a_reference, &LocalSearchParameters::m_performReassignment));
    field(row, "initialTemperatureNmbSamples",
          member(a_reference, &SimulatedAnnealingParameters::m_initialTemperatureNmbSamples))
        ->setValueRange(NumberRange::from(1.0));
    // The ends belong to this range, so 0 and 1 can be entered, unlike for coolingFactor.
    field(row, "initialTemperatureQuantile",
          member(a_reference, &SimulatedAnnealingParameters::m_initialTemperatureQuantile))
        ->setValueRange(NumberRange::from(0.0, 1.0));
    // Both ends are excluded: 0.95 fits, 0 and 1 do not.
    field(row, "coolingFactor", member(a_reference, &SimulatedAnnealingParameters::m_coolingFactor))
        ->setValueRange(NumberRange::strictlyBetween(0.0, 1.0));
    field(row, "maxNmbOfNonimprovingMoves",
          member(a_reference, &SimulatedAnnealingParameters::m_maxNmbOfNonimprovingMoves));
}

template <typename Reference>
Item parameters(Item const& a_parent, Reference a_reference) {
    using scheduler::Parameters;
    Item const row = record(a_parent, "Parameters", a_reference);
    a_parent->addChild(row);
    field(row, "startDatePolicy", member(a_reference, &Parameters::m_startDatePolicy));
    field(row, "nmbInitialSolutions", member(a_reference, &Parameters::m_nmbInitialSolutions))
        ->setValueRange(NumberRange::from(1.0));
    field(row, "maxNmbThreads", member(a_reference, &Parameters::m_maxNmbThreads))
        ->setValueRange(NumberRange::from(1.0));
    // The group builders attach their own rows and return nothing, so no addChild follows. The
    // order of the calls is the order of the rows, which puts each perform switch right before its
    // group.
    constructionHeuristicParameters(row, member(a_reference, &Parameters::m_constructionHeuristicParameters));
    // The switch does not shape the tree: the group after it is built whether it is on or off.
    field(row, "performHillClimbing", member(a_reference, &Parameters::m_performHillClimbing));
    hillClimbingParameters(row, member(a_reference, &Parameters::m_hillClimbingParameters));
    field(row, "performSimulatedAnnealing", member(a_reference, &Parameters::m_performSimulatedAnnealing));
    simulatedAnnealingParameters(row, member(a_reference, &Parameters::m_simulatedAnnealingParameters));
    field(row, "randomSeed", member(a_reference, &Parameters::m_randomSeed));
    return row;
}

}  // namespace

Item createItemImpl(Item const& a_parent, ParametersRef a_reference, scheduler::Parameters const&) {
    return parameters(a_parent, a_reference);
}

// The path starts at the request and goes through its parameters member, so an edit lands in the
// request and not in a separate object.
Item createItemImpl(Item const& a_parent, RequestParametersRef a_reference, scheduler::Parameters const&) {
    return parameters(a_parent, a_reference);
}

Item createItemImpl(Item const& a_parent, GeneratorParametersRef a_reference, scheduler::Parameters const&) {
    return parameters(a_parent, a_reference);
}

}  // namespace ItemFactory

}  // namespace calvora
