/*
 * Builds a tree of editable rows over the settings records the model holds and starts the request
 * generator from one of them. The constructor fills the records, builds the rows on top of them
 * and then listens to the model's own dataChanged signal. An edit goes through its row into the
 * record; checkForVisualizationUpdate then finds out by the row's parent whether the chart must be
 * told or the assertion settings applied. Generator settings cause no such reaction: generate
 * checks them when it is called and raises an error before the generator runs if a count or a
 * range is unusable.
 */
#include "calvora/tree/ConfigurationModel.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "base/core/raise.h"
#include "base/core/stringtools.h"

#include "calvora/tree/EditableValueItem.h"
#include "calvora/tree/HeaderItem.h"
#include "calvora/tree/ItemFactory.h"
#include "calvora/tree/ReferenceObjects/MemberReference.h"
#include "calvora/tree/ReferenceObjects/ObjectReference.h"
#include "generator/RandomRequestGenerator.h"
#include "scheduler/model/Request.h"

namespace calvora {

namespace {

using ReferenceObjects::MemberReference;
using ReferenceObjects::ObjectReference;
using Item = std::shared_ptr<MasterModelItem>;

// An editable row for the record's member, appended to the parent.
template <typename Record, typename Field>
Item addField(Item const& a_parent, char const* a_caption, Record& a_record, Field Record::*a_member) {
    using Reference = MemberReference<ObjectReference<Record>, Field, Record>;
    // The row reaches its field through the record and a member pointer, so the record must stay
    // where it is for as long as the row is used. The field's type is part of the reference type,
    // which lets one template serve enumerations, flags and texts.
    Item const row = std::make_shared<EditableValueItem<Reference>>(
        a_parent, a_caption, Reference(ObjectReference<Record>(a_record), a_member));
    // Giving the parent to the row's constructor is not enough: this call makes the row one of the
    // parent's children.
    a_parent->addChild(row);
    return row;
}

// A row for a probability, which takes 0 to 1.
template <typename Record>
void addProbability(Item const& a_parent, char const* a_caption, Record& a_record, double Record::*a_member) {
    // Uses the row that addField returns to narrow the values it takes.
    addField(a_parent, a_caption, a_record, a_member)->setValueRange(NumberRange::from(0.0, 1.0));
}

}  // namespace

// The generator's record starts from its own defaults and the behaviour switches from their member
// initializers; the chart and import records get their start values in the body. This happens
// before the rows are built, so the rows start out on finished records.
ConfigurationModel::ConfigurationModel()
    : MasterModelBase(std::make_shared<MasterModelItem>()),
      m_generatorConfiguration(generator::RandomRequestGeneratorConfiguration::makeDefault()) {
    using drawer::VisualizationConfiguration;
    m_visualizationConfiguration.m_mode = VisualizationConfiguration::Mode::Resources;
    m_visualizationConfiguration.m_colorCriterion = VisualizationConfiguration::ColorCriterion::Job;
    m_visualizationConfiguration.m_sortingCriterion = VisualizationConfiguration::SortingCriterion::Index;
    m_visualizationConfiguration.m_operationHeight = VisualizationConfiguration::OperationHeight::Uniform;
    m_visualizationConfiguration.m_highlightCriticalOperations = false;
    m_visualizationConfiguration.m_showMaximumTimeLags = true;
    m_visualizationConfiguration.m_showUnreferencedResources = false;
    m_visualizationConfiguration.m_identifierFilter.clear();
    m_zqAdapterParameters.model = zqAdapter::Parameters::Model::SimplifiedWithBatching;
    // Of the four lot status flags, only the one for Hold starts switched off.
    m_zqAdapterParameters.importLotStatusFrozen = true;
    m_zqAdapterParameters.importLotStatusRunning = true;
    m_zqAdapterParameters.importLotStatusWait = true;
    m_zqAdapterParameters.importLotStatusHold = false;

    Item const& root = getRoot();
    // The visualization and behaviour headers must be kept in their members, because
    // checkForVisualizationUpdate compares a changed row's parent with them. The order of these
    // calls, with the generator's header added at the end, is the order in which the groups are
    // added to the tree.
    m_visualizationItem = addItem(std::make_shared<HeaderItem>(root, "Visualization"));
    m_zqAdapterParametersItem = addItem(std::make_shared<HeaderItem>(root, "ZQ-ImportParameters"));
    m_behaviourItem = addItem(std::make_shared<HeaderItem>(root, "Behaviour"));

    // Has to be a reference: the rows are bound to this record, and a local copy would be gone
    // when the constructor returns.
    VisualizationConfiguration& chart = m_visualizationConfiguration;
    addField(m_visualizationItem, "mode", chart, &VisualizationConfiguration::m_mode);
    addField(m_visualizationItem, "colorCriterion", chart, &VisualizationConfiguration::m_colorCriterion);
    addField(m_visualizationItem, "sortingCriterion", chart, &VisualizationConfiguration::m_sortingCriterion);
    addField(m_visualizationItem, "operationHeight", chart, &VisualizationConfiguration::m_operationHeight);
    addField(m_visualizationItem, "highlightCriticalOperations", chart,
             &VisualizationConfiguration::m_highlightCriticalOperations);
    addField(m_visualizationItem, "showMaximumTimeLags", chart, &VisualizationConfiguration::m_showMaximumTimeLags);
    addField(m_visualizationItem, "showUnreferencedResources", chart,
             &VisualizationConfiguration::m_showUnreferencedResources);
    addField(m_visualizationItem, "identifierFilter", chart, &VisualizationConfiguration::m_identifierFilter);

    using zqAdapter::Parameters;
    Parameters& import = m_zqAdapterParameters;
    addField(m_zqAdapterParametersItem, "model", import, &Parameters::model);
    addField(m_zqAdapterParametersItem, "importLotStatusFrozen", import, &Parameters::importLotStatusFrozen);
    addField(m_zqAdapterParametersItem, "importLotStatusHold", import, &Parameters::importLotStatusHold);
    addField(m_zqAdapterParametersItem, "importLotStatusRunning", import, &Parameters::importLotStatusRunning);
    addField(m_zqAdapterParametersItem, "importLotStatusWait", import, &Parameters::importLotStatusWait);

    // Refers to the base class on purpose. addField deduces Record from the object and from the
    // member pointer, and the pointers belong to BehaviourSwitches; passing the
    // BehaviourConfiguration itself would give two different types and not compile.
    BehaviourSwitches& behaviour = m_behaviourConfiguration;
    addField(m_behaviourItem, "checkAssertions", behaviour, &BehaviourSwitches::checkAssertions);
    addField(m_behaviourItem, "throwIfAssertionFails", behaviour, &BehaviourSwitches::throwIfAssertionFails);
    addField(m_behaviourItem, "setRandomSeed", behaviour, &BehaviourSwitches::setRandomSeed);
    addField(m_behaviourItem, "showConstructionSteps", behaviour, &BehaviourSwitches::showConstructionSteps);
    addField(m_behaviourItem, "showEachStep", behaviour, &BehaviourSwitches::showEachStep);
    addField(m_behaviourItem, "showIntermediateSteps", behaviour, &BehaviourSwitches::showIntermediateSteps);

    addGeneratorItem();

    // Connected last, so that no change signalled while the rows are being built reaches the slot.
    connect(this, &QAbstractItemModel::dataChanged, this, &ConfigurationModel::checkForVisualizationUpdate);
}

ConfigurationModel::~ConfigurationModel() = default;

// Works on the settings as they were last edited. The counts are checked before the ranges, so
// nmbJobs with minimum 3000000000 and maximum 5 is reported as too large, not as a maximum below
// its minimum. Either check leaves with a std::runtime_error, and then the generator is not
// started.
scheduler::Request ConfigurationModel::generate() const {
    checkGeneratorCounts(m_generatorConfiguration);
    checkGeneratorRanges(m_generatorConfiguration);
    return generator::RandomRequestGenerator::generate(m_generatorConfiguration);
}

// Stops at the first range whose ends are in the wrong order, so one call reports one range even
// if several are wrong. Nothing ties this list to the rows of addGeneratorItem: a range added
// there is checked here only when it gets a line of its own.
void ConfigurationModel::checkGeneratorRanges(generator::RandomRequestGeneratorConfiguration const& a_configuration) {
    // Generic in the range, because the ranges do not all hold the same type of number.
    auto const check = [](char const* a_caption, auto const& a_range) {
        // Equal ends pass, which allows a range of a single value: 5 to 5 is accepted, while 5 to
        // 3 raises the error.
        if (a_range.m_max < a_range.m_min) {
            base::raise<std::runtime_error>(base::stringtools::concat(
                "RandomRequestGenerator / ", a_caption, ": Maximum must not be smaller than minimum."));
        }
    };
    // The ranges the generator checks, in the order of the rows.
    generator::RandomRequestGeneratorConfiguration const& c = a_configuration;
    check("nmbResources", c.m_nmbResources);
    check("nmbResourcesPerOperation", c.m_nmbResourcesPerOperation);
    check("nmbJobs", c.m_nmbJobs);
    check("nmbOperationChains", c.m_nmbOperationChains);
    check("nmbParallelOperationChains", c.m_nmbParallelOperationChains);
    check("operationChainLength", c.m_operationChainLength);
    check("jobWeight", c.m_jobWeight);
    check("jobNmbItems", c.m_jobNmbItems);
    check("nmbBatchFamilies", c.m_nmbBatchFamilies);
    // The caption differs from the member's name here and in the next line. The message must use
    // the caption, since that is the text the user sees in the tree.
    check("familyMaxNmbJobsPerBatch", c.m_maxNmbJobsPerBatch);
    check("familyMaxNmbItemsPerBatch", c.m_maxNmbItemsPerBatch);
    check("nmbSetupFamilies", c.m_nmbSetupFamilies);
    check("setupDuration", c.m_setupDuration);
    check("setupDurationBetweenSameFamily", c.m_setupDurationBetweenSameFamily);
    check("processingDuration", c.m_processingDuration);
    check("jobInitiationDate", c.m_jobInitiationDate);
    check("jobReleaseDate", c.m_jobReleaseDate);
    check("resourceAvailabilityDate", c.m_resourceAvailabilityDate);
    check("nmbUnavailabilityPeriods", c.m_nmbUnavailabilityPeriods);
    check("unavailabilityPeriodDuration", c.m_unavailabilityPeriodDuration);
    check("durationBetweenUnavailabilities", c.m_durationBetweenUnavailabilities);
    check("dueDateFactor", c.m_dueDateFactor);
    check("timeLagsNmbPerOperation", c.m_timeLagsNmbPerOperation);
    check("timeLagViolationCost", c.m_timeLagViolationCost);
    check("timeLagOffset", c.m_timeLagOffset);
    check("timeLagMaximumFactor", c.m_timeLagMaximumFactor);
    check("timeLagUltimateFactor", c.m_timeLagUltimateFactor);
}

// Keeps the ends of the listed count ranges within what an int can hold, although they are stored
// as unsigned. The table holds member pointers, not values, so it is built once and serves
// whichever configuration is passed in. A new count needs an entry here, and its member must be a
// Range<unsigned> to fit the table.
void ConfigurationModel::checkGeneratorCounts(generator::RandomRequestGeneratorConfiguration const& a_configuration) {
    using Configuration = generator::RandomRequestGeneratorConfiguration;
    using Counts = Configuration::Range<unsigned> Configuration::*;
    // In the order of the rows, with their captions.
    static std::pair<char const*, Counts> const counts[] = {
        {"nmbResources", &Configuration::m_nmbResources},
        {"nmbResourcesPerOperation", &Configuration::m_nmbResourcesPerOperation},
        {"nmbJobs", &Configuration::m_nmbJobs},
        {"nmbOperationChains", &Configuration::m_nmbOperationChains},
        {"nmbParallelOperationChains", &Configuration::m_nmbParallelOperationChains},
        {"operationChainLength", &Configuration::m_operationChainLength},
        {"jobNmbItems", &Configuration::m_jobNmbItems},
        {"nmbBatchFamilies", &Configuration::m_nmbBatchFamilies},
        {"familyMaxNmbJobsPerBatch", &Configuration::m_maxNmbJobsPerBatch},
        {"familyMaxNmbItemsPerBatch", &Configuration::m_maxNmbItemsPerBatch},
        {"nmbSetupFamilies", &Configuration::m_nmbSetupFamilies},
        {"nmbUnavailabilityPeriods", &Configuration::m_nmbUnavailabilityPeriods},
        {"timeLagsNmbPerOperation", &Configuration::m_timeLagsNmbPerOperation},
        {"nmbTargets", &Configuration::m_nmbTargets},
        {"nmbTargetsPerOperation", &Configuration::m_nmbTargetsPerOperation},
    };
    // With a 32-bit int this is 2147483647: that value passes, and 2147483648 is refused. The cast
    // loses nothing, and it keeps the comparison below between two unsigned values.
    unsigned const largest = static_cast<unsigned>(std::numeric_limits<int>::max());
    for (auto const& [caption, member] : counts) {
        Configuration::Range<unsigned> const& range = a_configuration.*member;
        // Both ends are tested because the order of the ends is not yet checked at this point, so
        // a small maximum says nothing about the minimum. The minimum comes first and is the one
        // named when both are too large. The spelled-out type of the first pair also gives the
        // second its type.
        for (auto const& [end, value] : {std::pair<char const*, unsigned>{"min", range.m_min}, {"max", range.m_max}}) {
            if (value > largest) {
                base::raise<std::runtime_error>(base::stringtools::concat(
                    "RandomRequestGenerator: ", caption, " ", end, " ", value, " is larger than ", largest,
                    ", the largest count the generator draws."));
            }
        }
    }
}

// Called once, from the constructor. The calls below fix the order of the rows, which the lists in
// checkGeneratorCounts and checkGeneratorRanges follow, so a row that is moved should be moved
// there too.
void ConfigurationModel::addGeneratorItem() {
    using Configuration = generator::RandomRequestGeneratorConfiguration;
    using ItemFactory::addItemsForRange;
    // Stays a local variable, unlike the other three headers: no code has to recognise this group
    // later, because generate reads the record afresh each time.
    Item const header = addItem(std::make_shared<HeaderItem>(getRoot(), "RandomRequestGenerator"));
    // A reference for the same reason as the chart record in the constructor: the rows must edit
    // the member itself.
    Configuration& generator = m_generatorConfiguration;
    addItemsForRange(header, "horizonDuration", generator, &Configuration::m_horizonDuration);
    addItemsForRange(header, "nmbResources", generator, &Configuration::m_nmbResources);
    addItemsForRange(header, "nmbResourcesPerOperation", generator, &Configuration::m_nmbResourcesPerOperation);
    addItemsForRange(header, "nmbJobs", generator, &Configuration::m_nmbJobs);
    addItemsForRange(header, "nmbOperationChains", generator, &Configuration::m_nmbOperationChains);
    addItemsForRange(header, "nmbParallelOperationChains", generator, &Configuration::m_nmbParallelOperationChains);
    addItemsForRange(header, "operationChainLength", generator, &Configuration::m_operationChainLength);
    addItemsForRange(header, "jobWeight", generator, &Configuration::m_jobWeight);
    addItemsForRange(header, "jobNmbItems", generator, &Configuration::m_jobNmbItems);
    addItemsForRange(header, "nmbBatchFamilies", generator, &Configuration::m_nmbBatchFamilies);
    addItemsForRange(header, "familyMaxNmbJobsPerBatch", generator, &Configuration::m_maxNmbJobsPerBatch);
    addItemsForRange(header, "familyMaxNmbItemsPerBatch", generator, &Configuration::m_maxNmbItemsPerBatch);
    // The three probabilities are single values, so neither check in generate looks at them; their
    // bound is the value range set on the row.
    addProbability(header, "batchingProbability", generator, &Configuration::m_batchingProbability);
    addItemsForRange(header, "nmbSetupFamilies", generator, &Configuration::m_nmbSetupFamilies);
    addItemsForRange(header, "setupDuration", generator, &Configuration::m_setupDuration);
    addItemsForRange(header, "setupDurationBetweenSameFamily", generator,
                     &Configuration::m_setupDurationBetweenSameFamily);
    addProbability(header, "setupProbability", generator, &Configuration::m_setupProbability);
    addItemsForRange(header, "processingDuration", generator, &Configuration::m_processingDuration);
    // The generator refuses a negative minimum of points in time.
    addItemsForRange(header, "jobInitiationDate", generator, &Configuration::m_jobInitiationDate,
                     NumberRange::from(0.0));
    addItemsForRange(header, "jobReleaseDate", generator, &Configuration::m_jobReleaseDate);
    addItemsForRange(header, "resourceAvailabilityDate", generator, &Configuration::m_resourceAvailabilityDate,
                     NumberRange::from(0.0));
    addItemsForRange(header, "nmbUnavailabilityPeriods", generator, &Configuration::m_nmbUnavailabilityPeriods);
    addItemsForRange(header, "unavailabilityPeriodDuration", generator, &Configuration::m_unavailabilityPeriodDuration);
    addItemsForRange(header, "durationBetweenUnavailabilities", generator,
                     &Configuration::m_durationBetweenUnavailabilities);
    // A plain flag has no minimum and maximum, so it gets one row through addField.
    addField(header, "addDueDates", generator, &Configuration::m_addDueDates);
    addItemsForRange(header, "dueDateFactor", generator, &Configuration::m_dueDateFactor);
    addField(header, "acquireResources", generator, &Configuration::m_acquireResources);
    addProbability(header, "timeLagProbability", generator, &Configuration::m_timeLagProbability);
    // The ranges whose minimum the generator's validation bounds.
    addItemsForRange(header, "timeLagsNmbPerOperation", generator, &Configuration::m_timeLagsNmbPerOperation,
                     NumberRange::from(1.0, std::numeric_limits<int>::max()));
    // A single argument gives a lower bound only. The count above gets an upper bound as well,
    // equal to the largest value checkGeneratorCounts lets through.
    addItemsForRange(header, "timeLagViolationCost", generator, &Configuration::m_timeLagViolationCost,
                     NumberRange::from(0.0));
    addItemsForRange(header, "timeLagOffset", generator, &Configuration::m_timeLagOffset);
    addItemsForRange(header, "timeLagMaximumFactor", generator, &Configuration::m_timeLagMaximumFactor,
                     NumberRange::from(0.0));
    addItemsForRange(header, "timeLagUltimateFactor", generator, &Configuration::m_timeLagUltimateFactor,
                     NumberRange::from(0.0));
    addItemsForRange(header, "nmbTargets", generator, &Configuration::m_nmbTargets);
    addItemsForRange(header, "nmbTargetsPerOperation", generator, &Configuration::m_nmbTargetsPerOperation);
    addItemsForRange(header, "targetAlpha", generator, &Configuration::m_targetAlpha);
    addItemsForRange(header, "volumePerTargetContribution", generator, &Configuration::m_volumePerTargetContribution);
    addItemsForRange(header, "targetRequestedVolume", generator, &Configuration::m_targetRequestedVolume);
    addField(header, "targetContributionUniformForSameJob", generator,
             &Configuration::m_targetContributionUniformForSameJob);
    using GeneratorRef = ItemFactory::refs::GeneratorRef;
    // The objective function is a record's member with its own kind of row, so ItemFactory builds
    // it. The reference is chained from the generator's record to the member and tells where the
    // value lives; the last argument passes the present value.
    ItemFactory::createItemImpl(
        header,
        ItemFactory::refs::GeneratorObjectiveFunctionRef(GeneratorRef(generator), &Configuration::m_objectiveFunction),
        generator.m_objectiveFunction);
    // Built in the same way from the generator's parameters, as the last entry under this header.
    ItemFactory::createItemImpl(
        header, ItemFactory::refs::GeneratorParametersRef(GeneratorRef(generator), &Configuration::m_parameters),
        generator.m_parameters);
}

// Runs after each change the model signals. Only the first changed cell is looked at, so a change
// that spans several rows is judged by the group of its top row.
void ConfigurationModel::checkForVisualizationUpdate(QModelIndex const& a_topLeft,
                                                     QModelIndex const& /*a_bottomRight*/) {
    // Only the direct parent counts: a row nested deeper than one level below a header matches
    // neither group. The parent is held weakly and has to be locked before it can be compared.
    std::shared_ptr<MasterModelItem> const parent = getItem(a_topLeft)->getParent().lock();
    // An item without a living parent belongs to no group, so there is nothing to react to.
    if (parent == nullptr) {
        return;
    }
    // Compares the items themselves, not their captions, so renaming a header does no harm.
    if (parent == m_visualizationItem) {
        emit visualizationConfigurationChanged();
    }
    // The edit has only changed a plain flag; without this call, switching on checkAssertions
    // would not enable the checking. An edit of another switch in the group, such as
    // setRandomSeed, applies the same two flags again.
    if (parent == m_behaviourItem) {
        m_behaviourConfiguration.update();
    }
}

}  // namespace calvora
