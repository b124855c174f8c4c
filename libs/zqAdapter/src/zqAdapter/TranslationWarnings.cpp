/*
 * Collects the problems met while a request is translated and reports them through the logger, one
 * counter per kind of problem. A reporting method finds the record's index in the request, looks
 * up the line it was read from and hands that line to its counter, together with a lambda that can
 * build the full text. Transport records are the exception, as their counter is handed out for the
 * caller to fill. The counts are told at the end by tell, which the destructor also runs. Nothing
 * here alters the request, so a message such as "using minimum instead" only describes a decision
 * taken by the caller.
 */
#include "zqAdapter/TranslationWarnings.h"

#include <vector>

#include "base/core/stringtools.h"
#include "zqAdapter/LocatedError.h"
#include "zqAdapter/Logging.h"
#include "zqAdapter/attributes.h"

namespace zqAdapter {

using base::stringtools::concat;

namespace {

// The file name is looked up here, at construction, so the origins of the request must already be
// filled in by then.
base::CountedWarning counted(Request const& a_request, RecordList a_list, char const* a_kind) {
    // The list given here has to be the one whose lines are later passed to add; otherwise the
    // counter would pair one list's file with another list's line numbers.
    return base::CountedWarning(getLogger(), a_request.origins.getFile(a_list), a_kind,
                                base::CountedWarning::Unit::records);
}

// The index of a record in its list.
template <typename Record>
std::size_t indexIn(std::vector<Record> const& a_list, Record const& a_record) {
    // Pointer subtraction counts in elements, so the third record of a list gives 2. The record
    // must be a reference into that very vector: for a copy, even an equal one, the subtraction is
    // undefined.
    return static_cast<std::size_t>(&a_record - a_list.data());
}

}  // namespace

// The short texts name a kind as a whole, while the reporting methods compose the longer text for
// a single record. Each counter is tied to the list its records come from, which is tools for a
// missing carrier limit although the related kinds point at processabilities.
TranslationWarnings::TranslationWarnings(Request const& a_request)
    : m_request(a_request),
      m_batchingNotPossible(counted(a_request, RecordList::processabilities, "batching not possible, no FamilyKey")),
      m_inhomogeneousCarriers(counted(a_request, RecordList::processabilities, "inhomogeneous BatchCarriersMax")),
      m_noCarriers(counted(a_request, RecordList::tools, "BatchCarriersMax = 0")),
      m_inhomogeneousWafers(counted(a_request, RecordList::processabilities, "inhomogeneous BatchWafersMax")),
      m_noWafers(counted(a_request, RecordList::processabilities, "BatchWafersMax = 0")),
      m_inhomogeneousBatchTimes(
          counted(a_request, RecordList::processabilities, "inhomogeneous batch processing times")),
      m_unknownTransportTools(counted(a_request, RecordList::transportTimes, "ToolID not in InputTools")),
      m_routeReturns(counted(a_request, RecordList::lots, "route returns to a step")),
      m_noProcessability(counted(a_request, RecordList::lots, "no processability found")),
      m_constraintStartMoved(counted(a_request, RecordList::lotsUnderTimeConstraint,
                                     "ConstraintStartDateTime set to StepStartDateTime")),
      m_onlyEndStep(counted(a_request, RecordList::lots, "only the end step of a time constraint scheduled")),
      m_zeroBatchProcessingTime(counted(a_request, RecordList::processabilities, "BatchProcessingTime zero")),
      m_zeroInitialBathTime(counted(a_request, RecordList::processabilities, "InitialBathTime zero")) {}

// Runs also when the translation is left by an exception, so what was counted up to then is still
// told.
TranslationWarnings::~TranslationWarnings() {
    try {
        // A destructor is noexcept by default, so an exception leaving it would end the program;
        // hence everything is caught here.
        tell();
    } catch (...) {
        // A warning that cannot be logged is lost, not a second failure.
    }
}

// The pattern of the methods below: the line is looked up on every call, but the text is composed
// only if the counter runs the lambda. The lambda captures local variables and parameters by
// reference, so it is valid only during the call of add and must not be stored.
void TranslationWarnings::batchingNotPossible(InputProcessability const& a_processability) {
    std::size_t const index = indexIn(m_request.processabilities, a_processability);
    m_batchingNotPossible.add(m_request.origins.lineOf(RecordList::processabilities, index), [&] {
        return locatedText(concat("Batching not possible for processability ", a_processability.getLogIdentifier(),
                                  " (FamilyKey might be empty)"),
                           m_request.origins.describe(RecordList::processabilities, index), "FamilyKey=\"\"");
    });
}

// The place is that of the processability, but the value shown is the tool's, because the carrier
// limit is a field of the tool. The text names the tool as well, so that both records can be
// found.
void TranslationWarnings::inhomogeneousCarriers(InputProcessability const& a_processability, InputTool const& a_tool) {
    std::size_t const index = indexIn(m_request.processabilities, a_processability);
    m_inhomogeneousCarriers.add(m_request.origins.lineOf(RecordList::processabilities, index), [&] {
        return locatedText(concat("Found inhomogenous values of BatchCarriersMax for family ",
                                  a_processability.getComposedFamilyKey(), ", using minimum instead."),
                           m_request.origins.describe(RecordList::processabilities, index),
                           concat("tool ", a_tool.m_toolID, ": BatchCarriersMax=", a_tool.m_batchCarriersMax));
    });
}

// Located at the tool, which is the record holding the zero, so a_tool must be an element of the
// request's tools. The processability supplies only the ToolID for the text.
void TranslationWarnings::noCarriers(InputProcessability const& a_processability, InputTool const& a_tool) {
    std::size_t const index = indexIn(m_request.tools, a_tool);
    m_noCarriers.add(m_request.origins.lineOf(RecordList::tools, index), [&] {
        return locatedText(
            concat("Found BatchCarriersMax = 0 for tool ", a_processability.m_toolID, ", using 4 instead."),
            m_request.origins.describe(RecordList::tools, index),
            concat("BatchCarriersMax=", a_tool.m_batchCarriersMax));
    });
}

// Here the limit belongs to the processability itself, so no tool is needed, and the family is
// named by its plain key rather than the composed one used for carriers.
void TranslationWarnings::inhomogeneousWafers(InputProcessability const& a_processability) {
    std::size_t const index = indexIn(m_request.processabilities, a_processability);
    m_inhomogeneousWafers.add(m_request.origins.lineOf(RecordList::processabilities, index), [&] {
        return locatedText(concat("Found inhomogenous values of BatchWafersMax for family ",
                                  a_processability.m_familyKey, ", using minimum instead."),
                           m_request.origins.describe(RecordList::processabilities, index),
                           concat("BatchWafersMax=", a_processability.m_batchWafersMax));
    });
}

// The 25 is fixed text and is not computed here, so it has to be changed together with the value
// the caller uses; the same holds for the 4 in noCarriers.
void TranslationWarnings::noWafers(InputProcessability const& a_processability) {
    std::size_t const index = indexIn(m_request.processabilities, a_processability);
    m_noWafers.add(m_request.origins.lineOf(RecordList::processabilities, index), [&] {
        return locatedText(
            concat("Found BatchWafersMax = 0 for family ", a_processability.m_familyKey, ", using 25 instead."),
            m_request.origins.describe(RecordList::processabilities, index),
            concat("BatchWafersMax=", a_processability.m_batchWafersMax));
    });
}

// Takes the index directly, so no reference into the list is needed. It is used unchecked to read
// the duration and must be below the number of processabilities.
void TranslationWarnings::inhomogeneousBatchTimes(std::string const& a_familyKey, std::size_t a_processability) {
    m_inhomogeneousBatchTimes.add(m_request.origins.lineOf(RecordList::processabilities, a_processability), [&] {
        return locatedText(
            "Found inhomogenous batch processing times for family " + a_familyKey,
            m_request.origins.describe(RecordList::processabilities, a_processability),
            attributes::shown("BatchProcessingTime",
                              m_request.processabilities[a_processability].m_batchProcessingTime.m_duration));
    });
}

void TranslationWarnings::routeReturns(InputLot const& a_lot, std::string const& a_routeStepID) {
    std::size_t const index = indexIn(m_request.lots, a_lot);
    m_routeReturns.add(m_request.origins.lineOf(RecordList::lots, index), [&] {
        return locatedText(concat("Route of lot ", a_lot.m_lotRouteStepID.m_lotID, " returns to routeStepID ",
                                  a_routeStepID, "; the route ends there."),
                           m_request.origins.describe(RecordList::lots, index));
    });
}

// The lot supplies status, tool and place, while the step supplies the LotID and routeStepID that
// had no match.
void TranslationWarnings::noProcessability(InputLot const& a_lot, LotRouteStepID const& a_step) {
    std::size_t const index = indexIn(m_request.lots, a_lot);
    m_noProcessability.add(m_request.origins.lineOf(RecordList::lots, index), [&] {
        std::string text = concat("No processability found for lot ", a_step.m_lotID, " (Status: ",
                                  toString(a_lot.m_status), ")", " at routeStepID ", a_step.m_routeStepID);
        // The tool is named only when the lot has one: with ToolID T1 the text ends in "on ToolID
        // 'T1'.", and without one it stops after the routeStepID.
        if (!a_lot.m_toolID.empty()) {
            text += concat(" on ToolID '", a_lot.m_toolID, "'.");
        }
        return locatedText(text, m_request.origins.describe(RecordList::lots, index));
    });
}

// The index refers to the request's lotsUnderTimeConstraint, not to its lots, and the key serves
// only to name the entry in the text.
void TranslationWarnings::constraintStartMoved(LotUnderTimeConstraintKey const& a_key,
                                               std::size_t a_lotUnderTimeConstraint) {
    m_constraintStartMoved.add(
        m_request.origins.lineOf(RecordList::lotsUnderTimeConstraint, a_lotUnderTimeConstraint), [&] {
            return locatedText(concat("Set InputTimeConstraint::ConstraintStartDateTime to "
                                      "InputLot::StepStartDateTime for ",
                                      a_key, " since it must not be later than that."),
                               m_request.origins.describe(RecordList::lotsUnderTimeConstraint,
                                                          a_lotUnderTimeConstraint));
        });
}

// Located at the lot, because the kind is about a constraint for which no entry was found in the
// list of lots under time constraint, so there is no such record to point at.
void TranslationWarnings::onlyEndStep(InputLot const& a_lot, LotRouteStepID const& a_step,
                                      TimeConstraintKey const& a_key) {
    std::size_t const index = indexIn(m_request.lots, a_lot);
    m_onlyEndStep.add(m_request.origins.lineOf(RecordList::lots, index), [&] {
        return locatedText(
            concat("For lot ", a_step.m_lotID, ", only the end step (not the start step) of TC ", a_key,
                   " is scheduled, but no corresponding entry is found in InputLotsUnderTimeConstraintList."),
            m_request.origins.describe(RecordList::lots, index));
    });
}

// No attribute text is passed to locatedText, since the message already states that the value is
// zero.
void TranslationWarnings::zeroBatchProcessingTime(InputProcessability const& a_processability) {
    std::size_t const index = indexIn(m_request.processabilities, a_processability);
    m_zeroBatchProcessingTime.add(m_request.origins.lineOf(RecordList::processabilities, index), [&] {
        return locatedText(
            concat("BatchProcessingTime is zero for processability ", a_processability.getLogIdentifier()),
            m_request.origins.describe(RecordList::processabilities, index));
    });
}

void TranslationWarnings::zeroInitialBathTime(InputProcessability const& a_processability) {
    std::size_t const index = indexIn(m_request.processabilities, a_processability);
    m_zeroInitialBathTime.add(m_request.origins.lineOf(RecordList::processabilities, index), [&] {
        return locatedText(concat("InitialBathTime is zero for processability ", a_processability.getLogIdentifier()),
                           m_request.origins.describe(RecordList::processabilities, index));
    });
}

// Goes through pointers so that the members themselves are told and not copies. The order of the
// list is the order of the output. A new kind needs a member, an initializer with its list and an
// entry here, since the loop reaches only the counters listed.
void TranslationWarnings::tell() {
    for (base::CountedWarning* warning :
         {&m_batchingNotPossible, &m_inhomogeneousCarriers, &m_noCarriers, &m_inhomogeneousWafers, &m_noWafers,
          &m_inhomogeneousBatchTimes, &m_unknownTransportTools, &m_routeReturns, &m_noProcessability,
          &m_constraintStartMoved, &m_onlyEndStep, &m_zeroBatchProcessingTime, &m_zeroInitialBathTime}) {
        // If one counter throws, the later ones are not reached in this call; the destructor
        // swallows such an exception, but a direct caller of tell receives it.
        warning->tell();
    }
}

}  // namespace zqAdapter
