/*
 * Holds one production target as plain public fields, built in one go from a property-tree
 * element. The nested translator derives from the shared enumeration translator and covers the
 * Behavior values.
 */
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
    // The numbers run from 0 without gaps, in the manner of the adapter's other translated
    // enumerations.
    enum class Behavior { soft = 0, standard = 1, aggressive = 2 };

    struct BehaviorTranslator : attributes::EnumerationTranslator<Behavior> {
        BehaviorTranslator();
    };

    std::string m_productionTargetID;
    std::int32_t m_movesTargetMaximum = 0;
    std::int32_t m_movesTargetMinimum = 0;
    DateTime m_endDateTime;
    Behavior m_behavior = Behavior::standard;
    std::int32_t m_sampleNumber = 0;
    DateTime m_reportRunDateTime;

    // Reads an "XmlInputProductionTarget" element; every attribute is required.
    explicit InputProductionTarget(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
