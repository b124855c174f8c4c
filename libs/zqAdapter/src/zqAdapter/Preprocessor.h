#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/optional.hpp>

#include "base/text/CountedWarning.h"
#include "zqAdapter/LotRouteStepID.h"
#include "zqAdapter/LotUnderTimeConstraintKey.h"
#include "zqAdapter/Request.h"
#include "zqAdapter/TimeConstraintKey.h"

namespace zqAdapter {

// The index maps and checks of one import. Built complete from the request
// (copying every key it needs), then only queried. Warns about data it repairs
// or skips, of each kind the first records told and the others counted
// (base::CountedWarning); raises zqAdapter::Exception for robot data it
// cannot accept.
class Preprocessor {
public:
    // One accepted time constraint by the end step of its key; ordered by text, then index.
    struct TimeConstraintIdentifier {
        std::string endRouteStepID;
        unsigned index = 0;

        bool operator<(TimeConstraintIdentifier const& a_other) const;
    };

    using ProcessabilityIndex = std::multimap<LotRouteStepID, unsigned>;
    using ProcessabilityRange = std::pair<ProcessabilityIndex::const_iterator, ProcessabilityIndex::const_iterator>;

    explicit Preprocessor(Request const& a_request);

    // The processabilities of the lot route step, in list order.
    ProcessabilityRange getProcessabilityIndices(LotRouteStepID const& a_lotRouteStepID) const;
    boost::optional<std::string> getRouteSuccessor(std::string const& a_routeStepID) const;
    unsigned getNmbSetupFamilies() const;
    boost::optional<unsigned> getSetupFamily(std::string const& a_hardwareTypeID,
                                             std::string const& a_recipeGroupID) const;
    // Raises for an empty or unknown ToolID.
    unsigned getToolIndex(std::string const& a_toolID) const;
    // Raises "No robot found for tool <ToolID>" when the parent has none.
    unsigned getRobotToolIndex(std::string const& a_parentToolID) const;
    boost::optional<unsigned> getTimeConstraintIndex(TimeConstraintKey const& a_key) const;
    // The accepted time constraints ending at the step, ascending.
    std::vector<unsigned> getTimeConstraintsIndicesEndingAt(std::string a_routeStepID) const;
    boost::optional<unsigned> getLotUnderTimeConstraintIndex(LotUnderTimeConstraintKey const& a_key) const;
    // True for a known ToolID; otherwise false after counting a warning
    // naming the context and where the reference was read (a_where,
    // a_detail: see locatedText) on the line.
    bool isToolIDValid(std::string const& a_toolID, std::string const& a_context, base::CountedWarning& a_warning,
                       std::uint64_t a_line = 0, std::string const& a_where = {},
                       std::string const& a_detail = {}) const;

    // The index of the key; raises "Reference to empty <name>." or
    // "Reference to unknown <name> '<key>'.".
    static unsigned getIndex(std::map<std::string, unsigned> const& a_map, std::string const& a_key,
                             std::string const& a_name);

private:
    // The tools whose batch times are zero, counted by time.
    struct ZeroToolTimes {
        base::CountedWarning loading;
        base::CountedWarning unloading;
        base::CountedWarning cooling;
    };
    static void issueWarnings(InputTool const& a_tool, RecordOrigins const& a_origins, std::size_t a_index,
                              ZeroToolTimes& a_zeroTimes);

    ProcessabilityIndex m_processabilityIndex;
    std::map<std::string, unsigned> m_toolIndex;
    std::map<std::string, unsigned> m_robotIndex;
    std::map<std::pair<std::string, std::string>, unsigned> m_setupFamilyIndex;
    std::map<std::string, std::string> m_routeSuccessors;
    std::map<TimeConstraintKey, unsigned> m_timeConstraintIndex;
    std::map<LotUnderTimeConstraintKey, unsigned> m_lotUnderTimeConstraintIndex;
    std::vector<TimeConstraintIdentifier> m_timeConstraintIdentifiers;
};

}  // namespace zqAdapter
