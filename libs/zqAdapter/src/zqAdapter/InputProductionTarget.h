#pragma once

#include <cstdint>
#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/DateTime.h"
#include "zqAdapter/attributes.h"

namespace zqAdapter {

// One production target in moves.
class InputProductionTarget {
public:
    enum class Behavior { soft = 0, standard = 1, aggressive = 2 };

    struct BehaviorTranslator : attributes::EnumerationTranslator<Behavior> {
        BehaviorTranslator();
    };

    std::string ProductionTargetID;
    std::int32_t MovesTargetMaximum = 0;
    std::int32_t MovesTargetMinimum = 0;
    DateTime EndDateTime;
    enum Behavior Behavior = Behavior::standard;
    std::int32_t SampleNumber = 0;
    DateTime ReportRunDateTime;

    // Reads an "XmlInputProductionTarget" element; every attribute is required.
    explicit InputProductionTarget(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
