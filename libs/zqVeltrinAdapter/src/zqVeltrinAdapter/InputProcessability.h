#pragma once

#include <set>
#include <string>

#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/DateTime.h"
#include "zqVeltrinAdapter/Duration.h"
#include "zqVeltrinAdapter/LotRouteStepID.h"

namespace zqVeltrinAdapter {

// One tool on which a lot route step can run, with its times (processability
// export). Texts are taken as whole fields.
class InputProcessability {
public:
    InputProcessability() = default;
    explicit InputProcessability(CSVParser& a_parser);

    static std::set<std::string> getSignature();

    // "<lot route step> ToolID: <tool>"
    std::string getLogIdentifier() const;
    // "<lot route step>_<tool>_<tool>"
    std::string getProcessabilityKey() const;

    LotRouteStepID m_lotRouteStepID;
    std::string m_toolID;
    std::string m_changeoverTimeRecipeGroup;
    Duration m_pTime;
    Duration m_cTime;
    DateTime m_reportRunDateTime;
};

}  // namespace zqVeltrinAdapter
