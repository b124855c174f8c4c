#pragma once

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

#include <boost/optional/optional.hpp>

#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/DateTime.h"
#include "zqVeltrinAdapter/LotRouteStepID.h"

namespace zqVeltrinAdapter {

// One row of the production-target export: a lot route step counting toward a
// target, with the target's values repeated.
class InputProductionTarget {
public:
    enum class ProductionTargetType { F = 0, S = 1 };

    struct Translator {
        using internal_type = std::string;
        using external_type = ProductionTargetType;
        // "F" or "S" in either case; none for any other text.
        boost::optional<ProductionTargetType> get_value(std::string const& a_text) const;
        boost::optional<std::string> put_value(ProductionTargetType a_type) const;
    };

    InputProductionTarget() = default;
    explicit InputProductionTarget(CSVParser& a_parser);

    static std::set<std::string> getSignature();

    // None when the row's type is neither F nor S.
    boost::optional<ProductionTargetType> m_type;
    std::string m_productionTargetID;
    std::uint32_t m_movesTarget = 0;
    std::uint32_t m_movesDone = 0;
    DateTime m_startDateTime;
    DateTime m_endDateTime;
    LotRouteStepID m_lotRouteStepID;
};

std::ostream& operator<<(std::ostream& a_stream, InputProductionTarget::ProductionTargetType a_type);

}  // namespace zqVeltrinAdapter
