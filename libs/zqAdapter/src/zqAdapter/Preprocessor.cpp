/*
 * Builds lookup tables from the request's record lists, so that later queries search by key
 * instead of scanning the lists. The constructor fills all of them and its order matters: the tool
 * index is complete before robots are resolved through it, and the time constraints are indexed
 * before the lots under them are checked. Indices handed out are positions in the request's lists,
 * except for setup families, which get numbers of their own. A missing key is reported as none or
 * an empty result, as an exception, or as a counted warning with false, depending on the query.
 */
#include "zqAdapter/Preprocessor.h"

#include <algorithm>
#include <tuple>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "zqAdapter/Exception.h"
#include "zqAdapter/LocatedError.h"
#include "zqAdapter/Logging.h"
#include "zqAdapter/attributes.h"

namespace zqAdapter {

using base::stringtools::concat;


// The end step decides first, so after sorting the entries of one step stand together and can be
// found by the step alone; the index orders them within it.
bool Preprocessor::TimeConstraintIdentifier::operator<(TimeConstraintIdentifier const& a_other) const {
    return std::tie(endRouteStepID, index) < std::tie(a_other.endRouteStepID, a_other.index);
}

Preprocessor::Preprocessor(Request const& a_request) {
    // With end() as hint an entry goes behind those with an equal key, so the indices of one step
    // stay in list order. When the list is already sorted by step, each insertion also avoids the
    // search.
    for (unsigned i = 0; i < a_request.processabilities.size(); ++i) {
        m_processabilityIndex.emplace_hint(m_processabilityIndex.end(), a_request.processabilities[i].m_lotRouteStepID,
                                           i);
    }

    RecordOrigins const& origins = a_request.origins;
    // Of each kind the first records are told, the others counted.
    auto const counted = [&origins](RecordList a_list, char const* a_kind) {
        return base::CountedWarning(getLogger(), origins.getFile(a_list), a_kind,
                                    base::CountedWarning::Unit::records);
    };
    {
        base::CountedWarning duplicated = counted(RecordList::tools, "duplicated ToolID");
        for (unsigned i = 0; i < a_request.tools.size(); ++i) {
            // emplace leaves an existing entry alone, so the assignment below it is what makes the
            // last record of a ToolID win: with the same ID at indices 2 and 5 the map ends at 5,
            // and the warning describes record 5.
            if (!m_toolIndex.emplace(a_request.tools[i].m_toolID, i).second) {
                m_toolIndex[a_request.tools[i].m_toolID] = i;
                duplicated.add(origins.lineOf(RecordList::tools, i), [&] {
                    return locatedText("Duplicated ToolID in InputTools", origins.describe(RecordList::tools, i),
                                       attributes::shown("ToolID", a_request.tools[i].m_toolID));
                });
            }
        }
    }

    ZeroToolTimes zeroTimes{counted(RecordList::tools, "BatchLoadingTime zero"),
                            counted(RecordList::tools, "BatchUnloadingTime zero"),
                            counted(RecordList::tools, "BoatCoolingTime zero")};
    for (std::size_t i = 0; i < a_request.tools.size(); ++i) {
        InputTool const& tool = a_request.tools[i];
        // Called before the robot filter below, because the zero times are checked for tools that
        // are not robots too.
        issueWarnings(tool, origins, i, zeroTimes);
        bool const tubeModel = tool.m_eqptProcessTimeModel == InputTool::ProcessTimeModel::batchonetube ||
                               tool.m_eqptProcessTimeModel == InputTool::ProcessTimeModel::batchtwotubes;
        // A robot with another process time model is left out here, so it needs no parent and does
        // not count towards the single robot a parent may have.
        if (tool.m_type != InputTool::Type::robot || !tubeModel) {
            continue;
        }
        std::string const where = origins.describe(RecordList::tools, i);
        // The parent's ID becomes the key of the robot index, so a robot without one could not be
        // looked up.
        if (tool.m_parentToolID.empty()) {
            base::raise<Exception>(
                locatedText("Empty parentToolID given for toolID " + tool.m_toolID, where, "ParentToolID=\"\""));
        }
        // Checked before the assignment below, which would silently replace the first robot. It
        // counts records, not distinct IDs: a tube robot listed twice under the same parent raises
        // here, although a duplicated ToolID by itself only gives a warning.
        if (m_robotIndex.count(tool.m_parentToolID) != 0) {
            base::raise<Exception>(locatedText("Only a single robot can belong to tool " + tool.m_parentToolID, where,
                                               attributes::shown("ParentToolID", tool.m_parentToolID)));
        }
        // getIndex would refuse an empty ID as well, but its message could not tell which record
        // holds it.
        if (tool.m_toolID.empty()) {
            base::raise<Exception>(locatedText("Empty toolID given in InputTool", where, "ToolID=\"\""));
        }
        // Looked up instead of taking i, so that with a duplicated ToolID the robot index agrees
        // with getToolIndex on the last record.
        m_robotIndex[tool.m_parentToolID] = getIndex(m_toolIndex, tool.m_toolID, "ToolID");
    }
    // Told after the loop, when every tool has been counted.
    zeroTimes.loading.tell();
    zeroTimes.unloading.tell();
    zeroTimes.cooling.tell();

    for (InputRoute const& route : a_request.routes) {
        if (route.isValid()) {
            // A step has one successor: a later valid record for the same step replaces the
            // earlier one without a warning.
            m_routeSuccessors[route.m_routeStepID] = route.m_nextRouteStepID;
        }
    }

    for (InputChangeoverTime const& changeover : a_request.changeoverTimes) {
        for (std::string const* group :
             {&changeover.m_fromChangeoverTimeRecipeGroupID, &changeover.m_toChangeoverTimeRecipeGroupID}) {
            // The next free number is read before the insertion, and emplace ignores a pair
            // already known, so the numbers run from 0 without gaps. For one hardware type the
            // changeovers A to B and B to C give A 0 and B 1; B then comes again with 2 and is
            // ignored, and C gets 2.
            auto const size = static_cast<unsigned>(m_setupFamilyIndex.size());
            m_setupFamilyIndex.emplace(std::make_pair(changeover.m_changeoverTimeHardwareTypeID, *group), size);
        }
    }

    {
        base::CountedWarning neither =
            counted(RecordList::timeConstraints, "not either a minimum or a maximum constraint");
        base::CountedWarning duplicated = counted(RecordList::timeConstraints, "duplicated time constraint");
        for (unsigned i = 0; i < a_request.timeConstraints.size(); ++i) {
            InputTimeConstraint const& constraint = a_request.timeConstraints[i];
            auto const where = [&] { return origins.describe(RecordList::timeConstraints, i); };
            // The two sides are equal when both durations are given or neither is. Such a record
            // is skipped before it reaches the index, so a later record with the same key and just
            // one duration is still accepted.
            if (static_cast<bool>(constraint.m_constraintMinDuration) ==
                static_cast<bool>(constraint.m_constraintMaxDuration)) {
                neither.add(origins.lineOf(RecordList::timeConstraints, i), [&] {
                    return locatedText(
                        concat("Skipped InputTimeConstraint since it must be either a minimum or a maximum "
                               "constraint. ",
                               constraint.m_key),
                        where(),
                        constraint.m_constraintMinDuration
                            ? "both ConstraintMinDuration and ConstraintMaxDuration given"
                            : "neither ConstraintMinDuration nor ConstraintMaxDuration given");
                });
                continue;
            }
            // Here the first record wins, unlike for tools. A duplicate enters neither the map nor
            // the identifiers, which keeps the two in step.
            if (!m_timeConstraintIndex.emplace(constraint.m_key, i).second) {
                duplicated.add(origins.lineOf(RecordList::timeConstraints, i), [&] {
                    return locatedText(concat("Duplicated entry in InputTimeConstraints: ", constraint.m_key), where());
                });
                continue;
            }
            m_timeConstraintIdentifiers.push_back(TimeConstraintIdentifier{constraint.m_key.m_endRouteStepID, i});
        }
    }
    // getTimeConstraintsIndicesEndingAt does a binary search on this vector, so it must be sorted
    // once the last entry is in and not change afterwards.
    std::sort(m_timeConstraintIdentifiers.begin(), m_timeConstraintIdentifiers.end());

    base::CountedWarning notFound = counted(RecordList::lotsUnderTimeConstraint, "time constraint not found");
    for (unsigned i = 0; i < a_request.lotsUnderTimeConstraint.size(); ++i) {
        InputLotUnderTimeConstraint const& lot = a_request.lotsUnderTimeConstraint[i];
        // A constraint skipped above counts as not found too, unless another record with its key
        // was accepted.
        if (m_timeConstraintIndex.count(lot.m_key.m_tcKey) == 0) {
            notFound.add(origins.lineOf(RecordList::lotsUnderTimeConstraint, i), [&] {
                return locatedText(
                    concat("TimeConstraint ", lot.m_key.m_tcKey, " referenced in LotUnderTimeConstraintList not found"),
                    origins.describe(RecordList::lotsUnderTimeConstraint, i));
            });
            continue;
        }
        // For a repeated key the last record wins, without a warning.
        m_lotUnderTimeConstraintIndex[lot.m_key] = i;
    }
}

// Loading and unloading times are checked for batch and tube models alike, the cooling time only
// for a boat of a tube model; a tool of any other model adds nothing. One tool can add to all
// three counters.
void Preprocessor::issueWarnings(InputTool const& a_tool, RecordOrigins const& a_origins, std::size_t a_index,
                                 ZeroToolTimes& a_zeroTimes) {
    using Model = InputTool::ProcessTimeModel;
    bool const batch = a_tool.m_eqptProcessTimeModel == Model::batchsinglechamber ||
                       a_tool.m_eqptProcessTimeModel == Model::wetbench;
    bool const tube =
        a_tool.m_eqptProcessTimeModel == Model::batchonetube || a_tool.m_eqptProcessTimeModel == Model::batchtwotubes;
    if (!batch && !tube) {
        return;
    }
    std::uint32_t const line = a_origins.lineOf(RecordList::tools, a_index);
    // Gives back a function that builds the message, not the message itself. a_name is captured by
    // value because that function outlives this call; the tool and the origins belong to the
    // caller and may be held by reference.
    auto const zero = [&](char const* a_name) {
        return [&a_tool, &a_origins, a_index, a_name] {
            return locatedText(concat(a_name, " is zero for tool ", a_tool.m_toolID),
                               a_origins.describe(RecordList::tools, a_index));
        };
    };
    if (a_tool.m_batchLoadingTime.m_duration.getSeconds() == 0) {
        a_zeroTimes.loading.add(line, zero("BatchLoadingTime"));
    }
    if (a_tool.m_batchUnloadingTime.m_duration.getSeconds() == 0) {
        a_zeroTimes.unloading.add(line, zero("BatchUnloadingTime"));
    }
    if (tube && a_tool.m_type == InputTool::Type::boat && a_tool.m_boatCoolingTime.m_duration.getSeconds() == 0) {
        a_zeroTimes.cooling.add(line, zero("BoatCoolingTime"));
    }
}

// An unknown step gives an empty range, not an error. The iterators point into this object's map
// and must not outlive it.
Preprocessor::ProcessabilityRange Preprocessor::getProcessabilityIndices(LotRouteStepID const& a_lotRouteStepID) const {
    return m_processabilityIndex.equal_range(a_lotRouteStepID);
}

// None means that no valid route record starts at the step.
boost::optional<std::string> Preprocessor::getRouteSuccessor(std::string const& a_routeStepID) const {
    auto const it = m_routeSuccessors.find(a_routeStepID);
    if (it == m_routeSuccessors.end()) {
        return boost::none;
    }
    return it->second;
}

// As the numbers have no gaps, every family from getSetupFamily is below this count.
unsigned Preprocessor::getNmbSetupFamilies() const { return static_cast<unsigned>(m_setupFamilyIndex.size()); }

// The same recipe group under two hardware types is two families. Since 0 is a valid family,
// callers must test the optional and not the number in it.
boost::optional<unsigned> Preprocessor::getSetupFamily(std::string const& a_hardwareTypeID,
                                                       std::string const& a_recipeGroupID) const {
    auto const it = m_setupFamilyIndex.find(std::make_pair(a_hardwareTypeID, a_recipeGroupID));
    if (it == m_setupFamilyIndex.end()) {
        return boost::none;
    }
    return it->second;
}

unsigned Preprocessor::getToolIndex(std::string const& a_toolID) const { return getIndex(m_toolIndex, a_toolID, "ToolID"); }

// The result is the robot's own position in the tools list, not the parent's. An empty ID raises
// like an unknown one, because the constructor stores no robot under an empty parent.
unsigned Preprocessor::getRobotToolIndex(std::string const& a_parentToolID) const {
    auto const it = m_robotIndex.find(a_parentToolID);
    if (it == m_robotIndex.end()) {
        base::raise<Exception>("No robot found for tool " + a_parentToolID);
    }
    return it->second;
}

// The index counts skipped records too: if record 0 was skipped, the first accepted constraint has
// index 1.
boost::optional<unsigned> Preprocessor::getTimeConstraintIndex(TimeConstraintKey const& a_key) const {
    auto const it = m_timeConstraintIndex.find(a_key);
    if (it == m_timeConstraintIndex.end()) {
        return boost::none;
    }
    return it->second;
}

// Entries (A, 4), (B, 0), (B, 3) asked for B give 0 and 3; a step without constraints gives an
// empty vector.
std::vector<unsigned> Preprocessor::getTimeConstraintsIndicesEndingAt(std::string a_routeStepID) const {
    // equal_range compares entry with text and text with entry, so both argument orders are
    // needed. Leaving the index out makes all entries of one step count as equal.
    struct ByText {
        bool operator()(TimeConstraintIdentifier const& a_lhs, std::string const& a_rhs) const {
            return a_lhs.endRouteStepID < a_rhs;
        }
        bool operator()(std::string const& a_lhs, TimeConstraintIdentifier const& a_rhs) const {
            return a_lhs < a_rhs.endRouteStepID;
        }
    };
    auto const range =
        std::equal_range(m_timeConstraintIdentifiers.begin(), m_timeConstraintIdentifiers.end(), a_routeStepID, ByText());
    std::vector<unsigned> indices;
    for (auto it = range.first; it != range.second; ++it) {
        indices.push_back(it->index);
    }
    return indices;
}

// None also for a lot whose record was dropped because its time constraint was not accepted.
boost::optional<unsigned> Preprocessor::getLotUnderTimeConstraintIndex(LotUnderTimeConstraintKey const& a_key) const {
    auto const it = m_lotUnderTimeConstraintIndex.find(a_key);
    if (it == m_lotUnderTimeConstraintIndex.end()) {
        return boost::none;
    }
    return it->second;
}

// Unlike getToolIndex this does not raise for an unknown ID, so a caller can leave out the record
// concerned and go on.
bool Preprocessor::isToolIDValid(std::string const& a_toolID, std::string const& a_context,
                                 base::CountedWarning& a_warning, std::uint64_t a_line, std::string const& a_where,
                                 std::string const& a_detail) const {
    if (m_toolIndex.count(a_toolID) != 0) {
        return true;
    }
    a_warning.add(a_line, [&] {
        std::string const message = a_toolID.empty()
                                        ? "Empty toolID found in " + a_context
                                        : concat("Non existent toolID ", a_toolID, " found in ", a_context);
        return locatedText(message, a_where, a_detail);
    });
    return false;
}

unsigned Preprocessor::getIndex(std::map<std::string, unsigned> const& a_map, std::string const& a_key,
                                std::string const& a_name) {
    // Refused before the search, since the tool index may hold an empty ToolID taken from a tool
    // record.
    if (a_key.empty()) {
        base::raise<Exception>("Reference to empty " + a_name + ".");
    }
    auto const it = a_map.find(a_key);
    if (it == a_map.end()) {
        base::raise<Exception>("Reference to unknown " + a_name + " '" + a_key + "'.");
    }
    return it->second;
}

}  // namespace zqAdapter
