/*
 * Turns the rows of a request into lookup tables and gapless numbers, then places the frozen lots
 * one after another on their tools and masks. The constructor does all the work in a fixed order,
 * and the const getters answer from the finished tables. Two kinds of index run through the code:
 * the position of a row in the request, and the number given to a used tool, used mask, target or
 * setup family. An absent entry comes back as none. Placement carries along when each tool and
 * mask is free again, the tool's recipe group and the mask's location, so each frozen lot builds
 * on those placed before it.
 */
#include "zqVeltrinAdapter/Preprocessor.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <tuple>

#include "base/core/AssertionChecker.h"
#include "base/core/raise.h"
#include "base/time/format.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/rowLocation.h"

namespace zqVeltrinAdapter {

namespace {

// Three hours, used when the configured window is zero.
constexpr base::Duration::Rep DEFAULT_HORIZON_SECONDS = 10800;

// The mapped value, or none.
template <typename Map, typename Key>
boost::optional<unsigned> findInMap(Map const& a_map, Key const& a_key) {
    auto const entry = a_map.find(a_key);
    if (entry == a_map.end()) {
        return boost::none;
    }
    return entry->second;
}

// Maps each row's key to its index (a repeated key keeps the last) and warns
// once when keys repeat, naming the first row that repeats a key, the row it
// repeats and how many more rows repeat keys.
template <typename Rows, typename Map, typename KeyOf>
void indexByKey(Rows const& a_rows, Map& a_map, KeyOf a_keyOf, char const* a_duplicateWarning,
                RowOrigins const& a_origins) {
    std::size_t nmbRepeating = 0;
    std::string where;
    for (unsigned index = 0; index < a_rows.size(); ++index) {
        // A failed emplace leaves the old entry in place, so entry.first still leads to the
        // previous row with this key. With one key in rows 2, 5 and 9, the warning names row 5 as
        // repeating row 2, counts one more row, and the map ends at 9.
        auto const entry = a_map.emplace(a_keyOf(a_rows[index]), index);
        if (!entry.second) {
            // The text has to be built before the entry is overwritten below, or the row would be
            // named as repeating itself.
            if (nmbRepeating++ == 0) {
                where = rowLocation::ofRepeatedRow(a_origins, index, entry.first->second);
            }
            entry.first->second = index;
        }
    }
    if (nmbRepeating > 0) {
        // The addition goes in front of the last character of the location text. The test for an
        // empty text also keeps size() - 1 from wrapping around.
        if (!where.empty() && nmbRepeating > 1) {
            std::size_t const more = nmbRepeating - 1;
            where.insert(where.size() - 1, ", and " + std::to_string(more) +
                                               (more == 1 ? " more row repeats a key" : " more rows repeat keys"));
        }
        BASE_LOG(getLogger(), warning) << a_duplicateWarning << where;
    }
}

// The rows of the frozen lots in the order of placement: by rank, then by
// date (stable, so that messages can name the rows).
std::vector<unsigned> getPlacementOrder(std::vector<InputFrozenLot> const& a_frozenLots) {
    // Sorts row indices instead of rows, so the request stays untouched and a position in the
    // result can be traced back to its row. Rows with rank 2, rank 1 on day 5 and rank 1 on day 3
    // give the order 2, 1, 0.
    std::vector<unsigned> order(a_frozenLots.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&a_frozenLots](unsigned a_lhs, unsigned a_rhs) {
        InputFrozenLot const& lhs = a_frozenLots[a_lhs];
        InputFrozenLot const& rhs = a_frozenLots[a_rhs];
        if (lhs.m_rank != rhs.m_rank) {
            return lhs.m_rank < rhs.m_rank;
        }
        // Reached only for equal ranks. Rows that also share the date keep their order in the
        // file, thanks to the stable sort.
        return lhs.m_inst.get() < rhs.m_inst.get();
    });
    return order;
}

// The file line of a row, for counted warnings; 0 when it is not known.
std::uint64_t lineOf(RowOrigins const& a_origins, std::size_t a_row) {
    return a_row < a_origins.m_lines.size() ? a_origins.m_lines[a_row] : 0;
}

// A warning of the rows of that file, of each kind the first few told, the
// others counted.
base::CountedWarning counted(RowOrigins const& a_origins, char const* a_kind) {
    return base::CountedWarning(getLogger(), a_origins.m_file.string(), a_kind);
}

}  // namespace

// The order of the calls matters. The horizon comes first because its begin is the first free date
// of tools and masks. The rows are indexed before masks and tools are numbered, since the
// numbering looks up their rows. The frozen lots come last, as they need the horizon, the tables
// and the numbers of targets, masks and tools.
Preprocessor::Preprocessor(Request const& a_request) {
    computeSchedulingHorizon(a_request);
    indexRows(a_request);
    numberTargets(a_request);
    numberSetupFamilies(a_request);
    numberUsedMasks(a_request);
    numberUsedTools(a_request);
    scheduleFrozenLots(a_request);
}

// Takes origin and length from the configuration and replaces whichever is missing, with warnings
// that tell the value chosen. The origin falls back to the latest report date of the lots, the
// length to the default.
void Preprocessor::computeSchedulingHorizon(Request const& a_request) {
    InputConfiguration const& configuration = a_request.m_configuration;
    base::PointInTime origin = configuration.m_originOfTheSchedule;
    // The number of lots stands for "no lot gave the origin". describeOrigin tests for it to
    // choose between naming a lot row and naming the configuration key, so it must be set before
    // any message is built.
    m_originLot = a_request.m_lots.size();
    if (!configuration.m_originOfTheSchedule.isGiven()) {
        // The search starts at 1970, which also remains the origin when no lot has a later report
        // date.
        origin = base::PointInTime(0);
        for (std::size_t index = 0; index < a_request.m_lots.size(); ++index) {
            base::PointInTime const reported = a_request.m_lots[index].m_reportRunDateTime;
            // Only a strictly later date replaces the origin, so of several lots with the latest
            // date the first is named. Report dates at seconds 100, 300, 300 and 200 give origin
            // 300 and m_originLot 1.
            if (base::PointInTime(0) < reported && origin < reported) {
                origin = reported;
                m_originLot = index;
            }
        }
        // A key that is set but cannot be read is named with its line.
        BASE_LOG(getLogger(), warning) << "It seems that the start of the scheduling horizon is not given"
                                       << rowLocation::ofGivenOrMissingKey(a_request.m_origins.m_configurationFile,
                                                             "ORIGIN_OF_THE_SCHEDULE");
        BASE_LOG(getLogger(), warning)
            << "The scheduling horizon start date is set to: " << base::format::asDate(origin)
            << (m_originLot < a_request.m_lots.size()
                    ? describeOrigin(a_request)
                    : rowLocation::ofGivenOrMissingKey(a_request.m_origins.m_configurationFile,
                                                       "ORIGIN_OF_THE_SCHEDULE"));
    }
    base::Duration length = configuration.m_movesWindow;
    // A window of zero length counts as not given.
    if (length == base::Duration()) {
        length = base::Duration(DEFAULT_HORIZON_SECONDS);
        BASE_LOG(getLogger(), warning) << "It seems that the duration of the scheduling horizon is not given"
                                       << rowLocation::ofGivenOrMissingKey(a_request.m_origins.m_configurationFile,
                                                             "MOVES_WINDOW_IN_HOURS");
        BASE_LOG(getLogger(), warning) << "The scheduling horizon duration is set to: "
                                       << base::format::asISO8601(length, ".")
                                       << rowLocation::ofGivenOrMissingKey(a_request.m_origins.m_configurationFile,
                                                             "MOVES_WINDOW_IN_HOURS");
    }
    // Names the sources of both values, because origin and length enter the interval together and
    // either may be the cause of a failure.
    auto const where = [&] {
        return describeOrigin(a_request) +
               rowLocation::ofKey(a_request.m_origins.m_configurationFile, "MOVES_WINDOW_IN_HOURS");
    };
    m_schedulingHorizon = rowLocation::located([&] { return base::Interval(origin, length); }, where);
    // The scheduler counts the tools' and masks' availability from 1970.
    if (origin.getSeconds() < 0) {
        base::raise<Exception>("The scheduling horizon must not start before 1970-01-01T00:00:00" +
                               describeOrigin(a_request));
    }
}

// Relies on m_originLot, so it gives a meaningful answer only after computeSchedulingHorizon has
// settled where the origin comes from.
std::string Preprocessor::describeOrigin(Request const& a_request) const {
    Request::Origins const& origins = a_request.m_origins;
    return m_originLot < a_request.m_lots.size()
               ? rowLocation::ofRow(origins.m_lots, m_originLot, {"ReportRunDateTime"})
               : rowLocation::ofKey(origins.m_configurationFile, "ORIGIN_OF_THE_SCHEDULE");
}

// Builds the tables from keys to row positions. They hold positions and not the rows themselves,
// so they fit only the request they were built from, with its rows in unchanged order.
void Preprocessor::indexRows(Request const& a_request) {
    Request::Origins const& origins = a_request.m_origins;
    indexByKey(a_request.m_lots, m_lotInputIndices, [](InputLot const& a_row) { return a_row.m_lotRouteStepID; },
               "Duplicated LotRouteStepID in InputLots", origins.m_lots);
    indexByKey(a_request.m_tools, m_toolInputIndices, [](InputTool const& a_row) { return a_row.m_toolID; },
               "Duplicated ToolID in InputTools", origins.m_tools);
    indexByKey(a_request.m_masks, m_maskInputIndices, [](InputMask const& a_row) { return a_row.m_maskID; },
               "Duplicated MaskID in InputMask", origins.m_masks);
    auto const& processabilities = a_request.m_processabilities;
    // Files the rows under the lot route step alone, for the query that returns a range over the
    // tools. The table built next adds the tool to the key and leads to a single row.
    for (unsigned index = 0; index < processabilities.size(); ++index) {
        m_lotProcessabilityInputIndices.emplace(processabilities[index].m_lotRouteStepID, index);
    }
    indexByKey(
        processabilities, m_processabilityInputIndices,
        [](InputProcessability const& a_row) {
            // The order of the parts must match the tuple built in getProcessabilityInputIndex:
            // lot and route step are both texts, so a swap would compile and find nothing.
            return std::make_tuple(a_row.m_lotRouteStepID.m_lotID, a_row.m_lotRouteStepID.m_routeStepID,
                                   a_row.m_toolID);
        },
        "Duplicated processability in InputProcessabilities", origins.m_processabilities);
    indexByKey(
        a_request.m_changeoverTimes, m_changeoverInputIndices,
        [](InputChangeoverTime const& a_row) {
            // The direction is part of the key: a changeover from A to B says nothing about the
            // one from B to A. getChangeoverInputIndex builds its key in this order.
            return std::make_tuple(a_row.m_changeoverTimeHardwareType, a_row.m_fromChangeoverTimeRecipeGroup,
                                   a_row.m_toChangeoverTimeRecipeGroup);
        },
        "Duplicated changeover in InputChangeoverTimes", origins.m_changeoverTimes);
    // These keys are directed as well, from the first tool to the second.
    indexByKey(
        a_request.m_transportTimes, m_transportTimeInputIndices,
        [](InputTransportTime const& a_row) { return std::make_pair(a_row.m_fromTool, a_row.m_toTool); },
        "Duplicated transport time in InputTransportTime", origins.m_transportTimes);
    // A tool-status row that repeats an earlier one whole (tool, load port,
    // start and end) is skipped; one that only shares the tool, load port and
    // start overlaps it, which the translation refuses for a used tool.
    auto const& statuses = a_request.m_toolStatuses;
    // The end is left out of the key, so a row with the same tool, load port and start is found
    // first and its end compared afterwards.
    std::map<std::tuple<std::string, std::uint32_t, base::PointInTime::Rep>, unsigned> firstStatusRows;
    base::CountedWarning repeated = counted(origins.m_toolStatuses, "duplicated tool status");
    for (unsigned index = 0; index < statuses.size(); ++index) {
        InputToolStatus const& status = statuses[index];
        auto const first = firstStatusRows.emplace(
            std::make_tuple(status.m_toolID, status.m_loadPortIndex, status.m_startDateTime.get().getSeconds()),
            index);
        // If a row repeats tool T1, load port 0 and start 100 with the same end 200, it is
        // skipped. With end 300 it goes on and is filed as a further period of T1.
        if (!first.second && statuses[first.first->second].m_endDateTime == status.m_endDateTime) {
            repeated.add(lineOf(origins.m_toolStatuses, index), [&] {
                return "Duplicated tool status in InputToolStatus" +
                       rowLocation::ofRepeatedRow(origins.m_toolStatuses, index, first.first->second) +
                       "; the later row is skipped";
            });
            continue;
        }
        // Rows of other load ports take part in the search for duplicates, but only those of load
        // port 0 count as unavailability of the whole tool.
        if (status.m_loadPortIndex == 0) {
            m_unavailabilityPeriodsInputIndices.emplace(status.m_toolID, index);
        }
    }
}

// Numbers the targets in the order of their first rows and links lot route steps to these numbers.
// Targets P, Q, P in rows 0, 1 and 2 give P the number 0 and Q the number 1, with
// m_targetInputIndices holding rows 0 and 1.
void Preprocessor::numberTargets(Request const& a_request) {
    auto const& rows = a_request.m_productionTargets;
    RowOrigins const& origins = a_request.m_origins.m_productionTargets;
    std::map<std::pair<LotRouteStepID, unsigned>, unsigned> couples;  // to the row that gave it first
    base::CountedWarning differentMoves = counted(origins, "target given different move targets");
    base::CountedWarning differentDone = counted(origins, "target given different done moves");
    base::CountedWarning differentTypes = counted(origins, "target given different types");
    base::CountedWarning repeatedCouples = counted(origins, "duplicated couple of lot route step and target");
    for (unsigned index = 0; index < rows.size(); ++index) {
        InputProductionTarget const& row = rows[index];
        auto const known = m_targetIndices.find(row.m_productionTargetID);
        unsigned targetIndex = 0;
        if (known == m_targetIndices.end()) {
            // The size before push_back is the next free number, which keeps m_targetIndices and
            // m_targetInputIndices in step.
            targetIndex = static_cast<unsigned>(m_targetInputIndices.size());
            m_targetIndices.emplace(row.m_productionTargetID, targetIndex);
            m_targetInputIndices.push_back(index);
        } else {
            targetIndex = known->second;
            // The first row of a target stays the one that counts: initializeFrozenLotsScheduling
            // reads done moves, move target and type from it. Differing values in later rows lead
            // to warnings only.
            InputProductionTarget const& first = rows[m_targetInputIndices[targetIndex]];
            // Returns a function that builds the text when called. The row numbers are captured by
            // value, while first and origins refer into the request, which outlives the call.
            auto const given = [&](char const* a_different) {
                return [&first, &origins, index, a_different, earlier = m_targetInputIndices[targetIndex]] {
                    return first.m_productionTargetID + a_different +
                           rowLocation::ofRepeatedRow(origins, index, earlier);
                };
            };
            // The three comparisons are independent, so one row can add to several warnings.
            if (row.m_movesTarget != first.m_movesTarget) {
                differentMoves.add(lineOf(origins, index), given(" is given different move targets"));
            }
            if (row.m_movesDone != first.m_movesDone) {
                differentDone.add(lineOf(origins, index), given(" is given different done moves"));
            }
            if (row.m_type != first.m_type) {
                differentTypes.add(lineOf(origins, index), given(" is given different types"));
            }
        }
        // Lets each couple into the contribution table once. addFrozenLotContributionToTargets
        // adds a lot's wafers for each entry it finds, so a second entry would count 25 wafers as
        // 50.
        auto const couple = couples.emplace(std::make_pair(row.m_lotRouteStepID, targetIndex), index);
        if (couple.second) {
            m_lotContributionTargetIndices.emplace(row.m_lotRouteStepID, targetIndex);
        } else {
            repeatedCouples.add(lineOf(origins, index), [&] {
                std::ostringstream text;
                text << "couple " << row.m_lotRouteStepID << " and " << row.m_productionTargetID
                     << " are duplicated in InputTargets"
                     << rowLocation::ofRepeatedRow(origins, index, couple.first->second);
                return text.str();
            });
        }
    }
}

// Recipe groups and locations are numbered in two separate series, each from 0; getSetupFamily
// puts the locations behind the recipe groups.
void Preprocessor::numberSetupFamilies(Request const& a_request) {
    for (InputChangeoverTime const& row : a_request.m_changeoverTimes) {
        for (std::string const* group : {&row.m_fromChangeoverTimeRecipeGroup, &row.m_toChangeoverTimeRecipeGroup}) {
            // The size is taken before the insertion, and a known key keeps its number, so the
            // series has no gaps. Rows from A to B and from B to C on one hardware type give A 0,
            // B 1 and C 2. The same group on another hardware type is a family of its own.
            m_recipeGroupSetupFamilies.emplace(std::make_pair(row.m_changeoverTimeHardwareType, *group),
                                               static_cast<unsigned>(m_recipeGroupSetupFamilies.size()));
        }
    }
    // Only tools named in transport rows become locations; for any other the lookup yields none.
    for (InputTransportTime const& row : a_request.m_transportTimes) {
        for (std::string const* tool : {&row.m_fromTool, &row.m_toTool}) {
            m_locationSetupFamilies.emplace(*tool, static_cast<unsigned>(m_locationSetupFamilies.size()));
        }
    }
}

// Numbers the masks in the order in which the lots first use them; a mask that no lot uses gets no
// number. Lots whose masks are in rows 4, 2 and 4 give m_usedMasks 4, 2, so mask row 4 has the
// number 0.
void Preprocessor::numberUsedMasks(Request const& a_request) {
    RowOrigins const& origins = a_request.m_origins.m_lots;
    base::CountedWarning unknown = counted(origins, "mask not in the list of masks");
    for (std::size_t row = 0; row < a_request.m_lots.size(); ++row) {
        InputLot const& lot = a_request.m_lots[row];
        auto const maskIndex = getMaskInputIndex(lot.m_maskID);
        if (!maskIndex) {
            unknown.add(lineOf(origins, row), [&] {
                return lot.m_maskID + " given in lots does not exist in the list of masks" +
                       rowLocation::ofLine(origins, row);
            });
            continue;
        }
        // The insertion succeeds only at the first use, and only then is the row appended. This
        // keeps the two tables inverse to each other: row to number, and number to row.
        if (m_usedMaskIndices.emplace(*maskIndex, static_cast<unsigned>(m_usedMasks.size())).second) {
            m_usedMasks.push_back(*maskIndex);
        }
    }
}

// Numbers the tools in the same way, but from the processabilities: a tool that can process no lot
// route step gets no number, even if it has a row in the list of tools.
void Preprocessor::numberUsedTools(Request const& a_request) {
    RowOrigins const& origins = a_request.m_origins.m_processabilities;
    base::CountedWarning unknown = counted(origins, "tool not in the list of tools");
    for (std::size_t row = 0; row < a_request.m_processabilities.size(); ++row) {
        InputProcessability const& processability = a_request.m_processabilities[row];
        auto const toolIndex = getToolInputIndex(processability.m_toolID);
        if (!toolIndex) {
            unknown.add(lineOf(origins, row), [&] {
                return processability.m_toolID + " given in processabilities does not exist in the list of tools" +
                       rowLocation::ofLine(origins, row);
            });
            continue;
        }
        if (m_usedToolIndices.emplace(*toolIndex, static_cast<unsigned>(m_usedTools.size())).second) {
            m_usedTools.push_back(*toolIndex);
        }
    }
}

// Sets up the state that placeFrozenLot carries forward. Each vector is filled in the order of the
// numbering, so a used tool's, used mask's or target's number is also its position here.
void Preprocessor::initializeFrozenLotsScheduling(Request const& a_request) {
    // Tools and masks all count as free from the begin of the horizon.
    base::PointInTime const start = m_schedulingHorizon.getBegin();
    m_toolData.reserve(m_usedTools.size());
    for (unsigned const toolIndex : m_usedTools) {
        InputTool const& tool = a_request.m_tools[toolIndex];
        // No recipe group is set up yet; the first frozen lot on the tool is looked up as a
        // changeover from the empty group.
        m_toolData.push_back(ToolData{tool.m_toolID, start, tool.m_changeoverTimeHardwareType, std::string()});
    }
    m_maskData.reserve(m_usedMasks.size());
    for (unsigned const maskIndex : m_usedMasks) {
        InputMask const& mask = a_request.m_masks[maskIndex];
        // The mask starts at the location given in its own row; later it is wherever the last
        // frozen lot took it.
        m_maskData.push_back(MaskData{mask.m_maskID, start, mask.m_location});
    }
    m_targetData.reserve(m_targetInputIndices.size());
    for (unsigned const rowIndex : m_targetInputIndices) {
        InputProductionTarget const& row = a_request.m_productionTargets[rowIndex];
        m_targetData.push_back(TargetData{row.m_productionTargetID, static_cast<double>(row.m_movesDone),
                                          static_cast<double>(row.m_movesTarget),
                                          a_request.m_configuration.getTargetWeight(row.m_type), 0.0, row.m_type});
    }
}

// Works in two passes: the first marks repeated rows in file order, the second places the
// remaining rows in placement order.
void Preprocessor::scheduleFrozenLots(Request const& a_request) {
    initializeFrozenLotsScheduling(a_request);
    // A lot route step is frozen once: a later row of it in the file is skipped.
    auto const& rows = a_request.m_frozenLots;
    RowOrigins const& origins = a_request.m_origins.m_frozenLots;
    // Indexed by file row and not by position in the placement order. What counts as repeated is
    // therefore decided by the file alone: if row 3 with rank 1 repeats row 0 with rank 5, row 3
    // is the one skipped.
    std::vector<bool> repeating(rows.size(), false);
    std::map<LotRouteStepID, unsigned> firstRows;
    {
        base::CountedWarning repeated = counted(origins, "frozen lot route step given again");
        for (unsigned row = 0; row < rows.size(); ++row) {
            auto const first = firstRows.emplace(rows[row].m_lotRouteStepID, row);
            if (!first.second) {
                repeating[row] = true;
                repeated.add(lineOf(origins, row), [&] {
                    std::ostringstream text;
                    text << rows[row].m_lotRouteStepID << " is given more than one time in the list of frozen lots."
                         << rowLocation::ofRepeatedRow(origins, row, first.first->second)
                         << "; the later row is skipped";
                    return text.str();
                });
            }
        }
    }
    std::vector<unsigned> const order = getPlacementOrder(rows);
    FrozenLotWarnings warnings(origins);
    // The position counts skipped rows too, so the positions handed on rise but may have gaps.
    // With order 2, 0, 1 and row 2 repeated, rows 0 and 1 are placed at positions 1 and 2.
    for (unsigned position = 0; position < order.size(); ++position) {
        if (!repeating[order[position]]) {
            placeFrozenLot(a_request, position, order[position], warnings);
        }
    }
    // Told here, after the last placement, because only then are the counts complete.
    for (base::CountedWarning* warning : {&warnings.noProcessability, &warnings.noLot, &warnings.unknownTool,
                                          &warnings.unknownMask, &warnings.changeovers, &warnings.transports}) {
        warning->tell();
    }
    BASE_LOG(getLogger(), info) << "End precomputation of frozen lot list";
}

// The six kinds all refer to the frozen lots' file, even where the missing row belongs to another
// one, since the line told is that of the frozen lot.
Preprocessor::FrozenLotWarnings::FrozenLotWarnings(RowOrigins const& a_origins)
    : noProcessability(counted(a_origins, "frozen lot without processability")),
      noLot(counted(a_origins, "frozen lot not in InputLots")),
      unknownTool(counted(a_origins, "tool of a frozen lot not in InputTools")),
      unknownMask(counted(a_origins, "mask of a frozen lot not in InputMask")),
      changeovers(counted(a_origins, "changeover not found in InputChangeoverTimes")),
      transports(counted(a_origins, "transport not found in InputTransportTimes")) {}

// Places one frozen lot: looks up the rows it needs, computes start, end and release, records the
// results and finally moves the state of tool and mask forward. An early return leaves that state
// untouched, so the next lot is placed as if this row were absent. Without a processability or a
// lot row the step is not even frozen; without a tool or mask row it is frozen but gets no output.
void Preprocessor::placeFrozenLot(Request const& a_request, unsigned a_position, unsigned a_row,
                                  FrozenLotWarnings& a_warnings) {
    Request::Origins const& origins = a_request.m_origins;
    InputFrozenLot const& frozen = a_request.m_frozenLots[a_row];
    LotRouteStepID const& step = frozen.m_lotRouteStepID;
    std::uint64_t const line = lineOf(origins.m_frozenLots, a_row);
    // The warning's text: what is said of the frozen lot, then its line.
    auto const told = [&origins, a_row](auto const& a_write) {
        return [&origins, a_row, a_write] {
            std::ostringstream text;
            a_write(text);
            text << rowLocation::ofLine(origins.m_frozenLots, a_row);
            return text.str();
        };
    };
    // The key includes the tool: a processability of the same step on another tool does not help.
    auto const processabilityIndex = getProcessabilityInputIndex(step, frozen.m_toolID);
    if (!processabilityIndex) {
        a_warnings.noProcessability.add(line, told([&](std::ostream& a_text) {
            a_text << step << " which is frozen is not given any processability.";
        }));
        return;
    }
    auto const lotIndex = getLotInputIndex(step);
    if (!lotIndex) {
        a_warnings.noLot.add(line, told([&](std::ostream& a_text) {
            a_text << step << " which is frozen is not given InputLots.";
        }));
        return;
    }
    // From here on isFrozen answers true for this step, whether or not the lot can be placed
    // below.
    m_frozenLotRouteSteps.emplace(step, a_position);
    auto const toolIndex = getToolInputIndex(frozen.m_toolID);
    if (!toolIndex) {
        a_warnings.unknownTool.add(line, told([&](std::ostream& a_text) {
            a_text << frozen.m_toolID << " given as the assigned tool of the frozen lot " << step
                   << " is not given in InputTools";
        }));
        return;
    }
    InputLot const& lot = a_request.m_lots[*lotIndex];
    auto const toolDataIndex = getSchedulerRequestToolIndex(frozen.m_toolID);
    // Holds because the tool was found both in a processability and in the list of tools, which is
    // just the condition under which numberUsedTools gives it a number.
    BASE_ASSERT(toolDataIndex && toolDataIndex.get() < m_toolData.size());
    // None means that the mask has no row: numberUsedMasks went through the lots, this one
    // included, and left out only unknown masks.
    auto const maskDataIndex = getUsedMaskIndex(lot.m_maskID);
    if (!maskDataIndex) {
        // The lot stays frozen; without a mask row it cannot be placed.
        a_warnings.unknownMask.add(line, told([&](std::ostream& a_text) {
            a_text << lot.m_maskID << " given as the mask of the frozen lot " << step << " is not given in InputMask";
        }));
        return;
    }
    // References, since the updates at the end of the method must reach the stored state.
    ToolData& toolData = m_toolData[*toolDataIndex];
    MaskData& maskData = m_maskData[*maskDataIndex];
    InputProcessability const& processability = a_request.m_processabilities[*processabilityIndex];
    InputTool const& tool = a_request.m_tools[*toolIndex];

    // A failing step names the frozen row and the rows whose values it used.
    auto const frozenRow = [&] {
        return rowLocation::ofRow(origins.m_frozenLots, a_row, {"LotId", "RouteStepId", "ToolId"});
    };
    // Looked up from the recipe group the previous frozen lot left on the tool, so the result
    // depends on the order of placement.
    auto const changeoverIndex = getChangeoverInputIndex(
        tool.m_changeoverTimeHardwareType, toolData.m_changeoverTimeRecipeGroup,
        processability.m_changeoverTimeRecipeGroup);
    auto const changeoverRow = [&] {
        return frozenRow() + (changeoverIndex ? rowLocation::ofRow(origins.m_changeoverTimes, *changeoverIndex,
                                                                   {"ChangeoverTime"})
                                              : std::string());
    };
    // Looked up from where the mask is now, which after an earlier frozen lot is that lot's tool.
    auto const transportIndex = getTransportTimeInputIndex(maskData.m_location, frozen.m_toolID);
    auto const transportRow = [&] {
        return frozenRow() + (transportIndex ? rowLocation::ofRow(origins.m_transportTimes, *transportIndex,
                                                                  {"TransportTime"})
                                             : std::string());
    };
    auto const lotRows = [&] {
        return frozenRow() +
               rowLocation::ofRow(origins.m_processabilities, *processabilityIndex, {"PTime", "CTime"}) +
               rowLocation::ofRow(origins.m_lots, *lotIndex, {"WafersCount", "OperationStartDateTime"});
    };

    base::Duration const changeover =
        getFrozenChangeover(a_request, changeoverIndex, tool, toolData, processability, step, a_row,
                            a_warnings.changeovers);
    base::Duration const transport =
        getFrozenTransport(a_request, transportIndex, maskData, frozen, a_row, a_warnings.transports);

    base::PointInTime const maskReady =
        rowLocation::located([&] { return maskData.m_availabilityDate + transport; }, transportRow);
    base::PointInTime const toolReady =
        rowLocation::located([&] { return toolData.m_availabilityDate + changeover; }, changeoverRow);
    // The lot waits for the last of mask, tool and its own earliest start. With the mask free at
    // 90 plus 50 of transport, the tool free at 100 plus 20 of changeover, and the lot ready at
    // 130, it starts at 140.
    base::PointInTime const start =
        std::max({maskReady, toolReady, lot.m_operationStartDateTime.get()},
                 [](base::PointInTime a_lhs, base::PointInTime a_rhs) { return a_lhs < a_rhs; });
    base::PointInTime end;
    base::PointInTime release;
    rowLocation::located(
        [&] {
            // The processing time applies per wafer, and the cycle time takes the place of one
            // processing time at the end. For 25 wafers, 60 seconds of processing and a cycle time
            // of 300, release is 1500 seconds after the start and the end 1740. A single wafer
            // ends one cycle time after the start.
            base::Duration const processing = processability.m_pTime.get() * lot.m_wafersCount;
            end = start + processing + processability.m_cTime.get() - processability.m_pTime.get();
            release = start + processing;
        },
        lotRows);

    addToFrozenOutputLotRouteStepList(a_request, lot, frozen.m_toolID, start, end);
    // The transfer is recorded with the mask's old location and free date, so this must come
    // before the state is updated below.
    rowLocation::located(
        [&] {
            addToFrozenSetupList(m_maskFrozenTransfers, lot.m_maskID, maskData.m_location, frozen.m_toolID,
                                 maskData.m_availabilityDate, transport);
        },
        transportRow);
    std::string const& hardwareType = toolData.m_changeoverTimeHardwareType;
    rowLocation::located(
        [&] {
            // Both sides carry the hardware type, as in "H - A" to "H - B"; the group and free
            // date are still those from before this lot.
            addToFrozenSetupList(m_toolFrozenSetupIntervals, processability.m_toolID,
                                 hardwareType + " - " + toolData.m_changeoverTimeRecipeGroup,
                                 hardwareType + " - " + processability.m_changeoverTimeRecipeGroup,
                                 toolData.m_availabilityDate, changeover);
        },
        changeoverRow);
    // The targets are credited over the span up to the end, not just up to the release.
    rowLocation::located([&] { addFrozenLotContributionToTargets(lot, base::Interval(start, end)); }, lotRows);

    // Tool and mask become free at the release, not at the end, so the next frozen lot may start
    // while this one is still finishing. In the example above that is 240 seconds earlier.
    maskData.m_availabilityDate = release;
    maskData.m_location = frozen.m_toolID;
    toolData.m_availabilityDate = release;
    toolData.m_changeoverTimeRecipeGroup = processability.m_changeoverTimeRecipeGroup;
}

// The caller does the lookup and passes the index, since it also needs it to name the row in a
// failure. A missing changeover does not stop the placement: it is warned about and takes no time.
base::Duration Preprocessor::getFrozenChangeover(Request const& a_request, Index a_changeoverIndex,
                                                 InputTool const& a_tool, ToolData const& a_toolData,
                                                 InputProcessability const& a_processability,
                                                 LotRouteStepID const& a_step, unsigned a_row,
                                                 base::CountedWarning& a_warning) {
    if (a_changeoverIndex) {
        return a_request.m_changeoverTimes[*a_changeoverIndex].m_changeoverTime;
    }
    a_warning.add(lineOf(a_request.m_origins.m_frozenLots, a_row), [&] {
        std::ostringstream text;
        text << a_tool.m_changeoverTimeHardwareType << " from " << a_toolData.m_changeoverTimeRecipeGroup << " to "
             << a_processability.m_changeoverTimeRecipeGroup << " is not found in InputChangeoverTimes for frozen lot "
             << a_step << ". By default, changeover duration is considered equal to 0"
             << rowLocation::ofLine(a_request.m_origins.m_frozenLots, a_row);
        return text.str();
    });
    return base::Duration();
}

// Follows the same pattern for the mask's way to the tool: the caller's index if there is one,
// else a warning and a duration of zero.
base::Duration Preprocessor::getFrozenTransport(Request const& a_request, Index a_transportIndex,
                                                MaskData const& a_maskData, InputFrozenLot const& a_frozen,
                                                unsigned a_row, base::CountedWarning& a_warning) {
    if (a_transportIndex) {
        return a_request.m_transportTimes[*a_transportIndex].m_transportTime;
    }
    a_warning.add(lineOf(a_request.m_origins.m_frozenLots, a_row), [&] {
        std::ostringstream text;
        text << "From " << a_maskData.m_location << " to " << a_frozen.m_toolID
             << " is not found in InputTransportTimes for frozen lot " << a_frozen.m_lotRouteStepID
             << ". By default, transport duration is considered equal to 0"
             << rowLocation::ofLine(a_request.m_origins.m_frozenLots, a_row);
        return text.str();
    });
    return base::Duration();
}

// Appends in the order of placement, which need not be the order of the file.
void Preprocessor::addToFrozenOutputLotRouteStepList(Request const& a_request, InputLot const& a_lot,
                                                     std::string const& a_toolID, base::PointInTime const& a_start,
                                                     base::PointInTime const& a_end) {
    OutputLotRouteStep step;
    step.m_lotRouteStepID = a_lot.m_lotRouteStepID;
    step.m_waferCount = a_lot.m_wafersCount;
    // Cuts off the fraction instead of rounding: a weight of 12.9 is reported as priority 12. The
    // cut value has to fit into 32 unsigned bits.
    step.m_priority = static_cast<std::uint32_t>(std::trunc(a_request.m_configuration.getLotWeight(a_lot)));
    step.m_priorityClass = a_lot.m_priorityClass;
    step.m_operationStartDateTime = a_lot.m_operationStartDateTime;
    step.m_toolID = a_toolID;
    step.m_maskID = a_lot.m_maskID;
    step.m_startDateTime = a_start;
    step.m_endDateTime = a_end;
    step.m_isFrozen = true;
    m_frozenOutputLotRouteSteps.push_back(std::move(step));
}

// Credits the lot to the targets linked to its lot route step, in proportion to its overlap with
// the horizon. A share of 0.5 with 25 wafers adds 12.5 to each of them; a step without targets
// changes nothing.
void Preprocessor::addFrozenLotContributionToTargets(InputLot const& a_lot, base::Interval a_interval) {
    double const share = static_cast<double>(a_interval.getRelativeOverlap(m_schedulingHorizon));
    auto const targets = getLotContributionTargetSchedulerIndices(a_lot.m_lotRouteStepID);
    for (auto target = targets.first; target != targets.second; ++target) {
        // The mapped value is the target's number and thus its position in m_targetData.
        m_targetData[target->second].m_frozenVolume += share * a_lot.m_wafersCount;
    }
}

// Uses the exception type of an overflowing point in time, so a handler for that type covers this
// case too.
void Preprocessor::throwInfiniteSetup() { base::raise<base::PointInTime::OverflowException>(); }

// The families form one series: recipe groups first, then locations, so this sum is also one past
// the highest family.
unsigned Preprocessor::getNmbSetupFamilies() const {
    return static_cast<unsigned>(m_recipeGroupSetupFamilies.size() + m_locationSetupFamilies.size());
}

Preprocessor::Index Preprocessor::getSetupFamily(std::string const& a_hardwareType,
                                                 std::string const& a_recipeGroup) const {
    return findInMap(m_recipeGroupSetupFamilies, std::make_pair(a_hardwareType, a_recipeGroup));
}

Preprocessor::Index Preprocessor::getSetupFamily(std::string const& a_toolID) const {
    if (auto const location = findInMap(m_locationSetupFamilies, a_toolID)) {
        // Shifts the location behind the recipe groups, so the two kinds cannot collide. With 3
        // recipe groups, location 1 becomes family 4.
        return static_cast<unsigned>(m_recipeGroupSetupFamilies.size()) + *location;
    }
    return boost::none;
}

// Gives the row in the request, not the number of a used tool. If the ID is repeated, it is the
// last such row.
Preprocessor::Index Preprocessor::getToolInputIndex(std::string const& a_toolID) const {
    return findInMap(m_toolInputIndices, a_toolID);
}

Preprocessor::Index Preprocessor::getMaskInputIndex(std::string const& a_maskID) const {
    return findInMap(m_maskInputIndices, a_maskID);
}

// Also leads to the last row when a lot route step is repeated among the lots.
Preprocessor::Index Preprocessor::getLotInputIndex(LotRouteStepID const& a_lotRouteStepID) const {
    return findInMap(m_lotInputIndices, a_lotRouteStepID);
}

Preprocessor::Index Preprocessor::getProcessabilityInputIndex(LotRouteStepID const& a_lotRouteStepID,
                                                              std::string const& a_toolID) const {
    return findInMap(m_processabilityInputIndices,
                     std::make_tuple(a_lotRouteStepID.m_lotID, a_lotRouteStepID.m_routeStepID, a_toolID));
}

Preprocessor::LotRouteStepRange Preprocessor::getProcessabilityInputIndices(
    LotRouteStepID const& a_lotRouteStepID) const {
    // An unknown lot route step gives an empty range, so callers can loop over it without a test.
    // The iterators point into this object and must not outlive it.
    return m_lotProcessabilityInputIndices.equal_range(a_lotRouteStepID);
}

Preprocessor::Index Preprocessor::getChangeoverInputIndex(std::string const& a_hardwareType,
                                                          std::string const& a_fromRecipeGroup,
                                                          std::string const& a_toRecipeGroup) const {
    return findInMap(m_changeoverInputIndices, std::make_tuple(a_hardwareType, a_fromRecipeGroup, a_toRecipeGroup));
}

Preprocessor::Index Preprocessor::getTransportTimeInputIndex(std::string const& a_fromTool,
                                                             std::string const& a_toTool) const {
    return findInMap(m_transportTimeInputIndices, std::make_pair(a_fromTool, a_toTool));
}

// Holds only periods of load port 0, without the duplicates that indexRows skips; a tool with no
// such period gives an empty range.
Preprocessor::ToolRange Preprocessor::getUnavailabilityPeriodsInputIndices(std::string const& a_toolID) const {
    return m_unavailabilityPeriodsInputIndices.equal_range(a_toolID);
}

// Goes from ID to row and from row to number, and is none when either step fails: the tool has no
// row, or no processability names it.
Preprocessor::Index Preprocessor::getSchedulerRequestToolIndex(std::string const& a_toolID) const {
    // Tests whether an index is present, not its value, so row 0 counts as found.
    if (auto const toolIndex = getToolInputIndex(a_toolID)) {
        return findInMap(m_usedToolIndices, *toolIndex);
    }
    return boost::none;
}

Preprocessor::Index Preprocessor::getUsedToolIndex(std::string const& a_toolID) const {
    // Tools open the common series of resources, so a tool's own number and its resource number
    // are the same. Masks need a shift, as getSchedulerRequestMaskIndex shows.
    return getSchedulerRequestToolIndex(a_toolID);
}

// The number among the used masks only, which is the position in m_maskData and not yet a resource
// number.
Preprocessor::Index Preprocessor::getUsedMaskIndex(std::string const& a_maskID) const {
    if (auto const maskIndex = getMaskInputIndex(a_maskID)) {
        return findInMap(m_usedMaskIndices, *maskIndex);
    }
    return boost::none;
}

Preprocessor::Index Preprocessor::getSchedulerRequestMaskIndex(std::string const& a_maskID) const {
    if (auto const usedMask = getUsedMaskIndex(a_maskID)) {
        // Masks follow the tools in the series of resources: with 4 used tools, used mask 0 is
        // resource 4.
        return static_cast<unsigned>(m_usedTools.size()) + *usedMask;
    }
    return boost::none;
}

// The counterpart of that shift: an index below the number of used tools is a tool. There is no
// upper check, so the caller must pass a valid resource index.
bool Preprocessor::isToolIndex(unsigned a_resourceIndex) const { return a_resourceIndex < m_usedTools.size(); }

// True also for steps that were frozen but not placed because their tool or mask has no row, so it
// does not promise an entry among the frozen output steps.
bool Preprocessor::isFrozen(LotRouteStepID const& a_lotRouteStepID) const {
    return m_frozenLotRouteSteps.count(a_lotRouteStepID) != 0;
}

Preprocessor::LotRouteStepRange Preprocessor::getLotContributionTargetSchedulerIndices(
    LotRouteStepID const& a_lotRouteStepID) const {
    // The mapped values are target numbers and not rows of the request; m_targetInputIndices leads
    // from such a number to the target's first row.
    return m_lotContributionTargetIndices.equal_range(a_lotRouteStepID);
}

}  // namespace zqVeltrinAdapter
