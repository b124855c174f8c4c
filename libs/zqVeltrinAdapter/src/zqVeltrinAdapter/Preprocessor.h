#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/optional/optional.hpp>

#include "base/text/CountedWarning.h"
#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "zqVeltrinAdapter/OutputLotRouteStep.h"
#include "zqVeltrinAdapter/OutputSetupInterval.h"
#include "zqVeltrinAdapter/Request.h"

namespace zqVeltrinAdapter {

// Everything the translation needs beyond the rows: the scheduling horizon,
// the rows indexed by their keys, the numbering of the used tools and masks,
// the setup families and the targets, and the frozen lots placed in advance.
// Row indices refer to the request given to the constructor, which its owner
// keeps unchanged beside it.
class Preprocessor {
public:
    struct ToolData {
        std::string m_toolID;
        base::PointInTime m_availabilityDate;
        std::string m_changeoverTimeHardwareType;
        std::string m_changeoverTimeRecipeGroup;  // the setup state; empty at first
    };
    struct MaskData {
        std::string m_maskID;
        base::PointInTime m_availabilityDate;
        std::string m_location;
    };
    struct TargetData {
        std::string m_targetID;
        double m_movesDone = 0.0;
        double m_movesTarget = 0.0;
        double m_weight = 0.0;
        double m_frozenVolume = 0.0;
        boost::optional<InputProductionTarget::ProductionTargetType> m_type;  // that gave the weight
    };

    using Index = boost::optional<unsigned>;
    using LotRouteStepIndices = std::multimap<LotRouteStepID, unsigned>;
    using LotRouteStepRange = std::pair<LotRouteStepIndices::const_iterator, LotRouteStepIndices::const_iterator>;
    using ToolIndices = std::multimap<std::string, unsigned>;
    using ToolRange = std::pair<ToolIndices::const_iterator, ToolIndices::const_iterator>;

    explicit Preprocessor(Request const& a_request);
    Preprocessor(Preprocessor const&) = delete;
    Preprocessor& operator=(Preprocessor const&) = delete;

    base::Interval getSchedulingHorizon() const { return m_schedulingHorizon; }
    // Where the start of the horizon comes from, as rowLocation writes it: the
    // lot row whose report time it is, or the configuration's setting (empty
    // when neither gives it).
    std::string describeOrigin(Request const& a_request) const;
    // Recipe-group families, then location families.
    unsigned getNmbSetupFamilies() const;
    Index getSetupFamily(std::string const& a_hardwareType, std::string const& a_recipeGroup) const;
    // The location family of a tool.
    Index getSetupFamily(std::string const& a_toolID) const;

    Index getToolInputIndex(std::string const& a_toolID) const;
    Index getMaskInputIndex(std::string const& a_maskID) const;
    Index getLotInputIndex(LotRouteStepID const& a_lotRouteStepID) const;
    Index getProcessabilityInputIndex(LotRouteStepID const& a_lotRouteStepID, std::string const& a_toolID) const;
    // Every processability row of the lot route step, in row order.
    LotRouteStepRange getProcessabilityInputIndices(LotRouteStepID const& a_lotRouteStepID) const;
    Index getChangeoverInputIndex(std::string const& a_hardwareType, std::string const& a_fromRecipeGroup,
                                  std::string const& a_toRecipeGroup) const;
    Index getTransportTimeInputIndex(std::string const& a_fromTool, std::string const& a_toTool) const;
    // The tool-status rows of load port 0 of the tool, in row order.
    ToolRange getUnavailabilityPeriodsInputIndices(std::string const& a_toolID) const;

    // Resources are the used tools (0..T-1), then the used masks (T..T+M-1).
    Index getSchedulerRequestToolIndex(std::string const& a_toolID) const;
    Index getUsedToolIndex(std::string const& a_toolID) const;
    Index getUsedMaskIndex(std::string const& a_maskID) const;
    Index getSchedulerRequestMaskIndex(std::string const& a_maskID) const;
    bool isToolIndex(unsigned a_resourceIndex) const;

    bool isFrozen(LotRouteStepID const& a_lotRouteStepID) const;
    // The first production-target row of the target, whose values are in force.
    unsigned getTargetInputIndex(unsigned a_targetIndex) const { return m_targetInputIndices[a_targetIndex]; }
    // The targets the lot route step contributes to.
    LotRouteStepRange getLotContributionTargetSchedulerIndices(LotRouteStepID const& a_lotRouteStepID) const;

    std::vector<ToolData> const& getUsedToolData() const { return m_toolData; }
    std::vector<MaskData> const& getUsedMaskData() const { return m_maskData; }
    std::vector<TargetData> const& getTargetData() const { return m_targetData; }
    std::vector<OutputLotRouteStep> getFrozenOutputLotRouteStepList() const { return m_frozenOutputLotRouteSteps; }
    std::vector<OutputSetupInterval> getToolFrozenSetupIntervalList() const { return m_toolFrozenSetupIntervals; }
    std::vector<OutputSetupInterval> getMaskFrozenTransferList() const { return m_maskFrozenTransfers; }

    // Appends a frozen record unless the labels are equal; it starts at the
    // point, the resource's availability before the lot.
    template <typename Record>
    static void addToFrozenSetupList(std::vector<Record>& a_list, std::string const& a_resource,
                                     std::string const& a_from, std::string const& a_to,
                                     base::PointInTime const& a_point, base::Duration const& a_duration) {
        if (a_from == a_to) {
            return;
        }
        if (a_duration.isInfinite()) {
            throwInfiniteSetup();
        }
        Record record;
        record.m_resource = a_resource;
        record.m_from = a_from;
        record.m_to = a_to;
        record.m_startDate = a_point;
        record.m_duration = a_duration;
        record.m_isFrozen = true;
        a_list.push_back(std::move(record));
    }

private:
    void computeSchedulingHorizon(Request const& a_request);
    void indexRows(Request const& a_request);
    void numberTargets(Request const& a_request);
    void numberSetupFamilies(Request const& a_request);
    void numberUsedMasks(Request const& a_request);
    void numberUsedTools(Request const& a_request);
    void initializeFrozenLotsScheduling(Request const& a_request);
    void scheduleFrozenLots(Request const& a_request);
    // The frozen rows that cannot be placed (no processability, lot, tool or
    // mask row) and those whose changeover or transport time is not given,
    // counted by kind (base::CountedWarning).
    struct FrozenLotWarnings {
        explicit FrozenLotWarnings(RowOrigins const& a_origins);
        base::CountedWarning noProcessability;
        base::CountedWarning noLot;
        base::CountedWarning unknownTool;
        base::CountedWarning unknownMask;
        base::CountedWarning changeovers;
        base::CountedWarning transports;
    };
    // Places the frozen lot of the row, the a_position-th placed, on its tool
    // after the tool's and its mask's earlier work; a lot that cannot be placed
    // is left out with a warning.
    void placeFrozenLot(Request const& a_request, unsigned a_position, unsigned a_row,
                        FrozenLotWarnings& a_warnings);
    // The changeover (transport) time of the row, if there is one; else zero,
    // with a counted warning naming the frozen row a_row.
    static base::Duration getFrozenChangeover(Request const& a_request, Index a_changeoverIndex,
                                              InputTool const& a_tool, ToolData const& a_toolData,
                                              InputProcessability const& a_processability,
                                              LotRouteStepID const& a_step, unsigned a_row,
                                              base::CountedWarning& a_warning);
    static base::Duration getFrozenTransport(Request const& a_request, Index a_transportIndex,
                                             MaskData const& a_maskData, InputFrozenLot const& a_frozen,
                                             unsigned a_row, base::CountedWarning& a_warning);
    void addToFrozenOutputLotRouteStepList(Request const& a_request, InputLot const& a_lot,
                                           std::string const& a_toolID, base::PointInTime const& a_start,
                                           base::PointInTime const& a_end);
    void addFrozenLotContributionToTargets(InputLot const& a_lot, base::Interval a_interval);
    [[noreturn]] static void throwInfiniteSetup();

    base::Interval m_schedulingHorizon;
    std::size_t m_originLot = 0;  // the lot row whose report time starts the horizon; none when past the rows
    std::map<std::string, unsigned> m_toolInputIndices;
    std::map<std::string, unsigned> m_maskInputIndices;
    std::map<LotRouteStepID, unsigned> m_lotInputIndices;
    LotRouteStepIndices m_lotProcessabilityInputIndices;
    std::map<std::tuple<std::string, std::string, std::string>, unsigned> m_processabilityInputIndices;
    std::map<std::tuple<std::string, std::string, std::string>, unsigned> m_changeoverInputIndices;
    std::map<std::pair<std::string, std::string>, unsigned> m_transportTimeInputIndices;
    ToolIndices m_unavailabilityPeriodsInputIndices;
    std::map<LotRouteStepID, unsigned> m_frozenLotRouteSteps;
    std::vector<unsigned> m_usedTools;
    std::vector<unsigned> m_usedMasks;
    std::map<unsigned, unsigned> m_usedToolIndices;
    std::map<unsigned, unsigned> m_usedMaskIndices;
    std::map<std::pair<std::string, std::string>, unsigned> m_recipeGroupSetupFamilies;
    std::map<std::string, unsigned> m_locationSetupFamilies;
    std::vector<unsigned> m_targetInputIndices;
    std::map<std::string, unsigned> m_targetIndices;
    LotRouteStepIndices m_lotContributionTargetIndices;
    std::vector<OutputLotRouteStep> m_frozenOutputLotRouteSteps;
    std::vector<OutputSetupInterval> m_toolFrozenSetupIntervals;
    std::vector<OutputSetupInterval> m_maskFrozenTransfers;
    std::vector<ToolData> m_toolData;
    std::vector<MaskData> m_maskData;
    std::vector<TargetData> m_targetData;
};

}  // namespace zqVeltrinAdapter
