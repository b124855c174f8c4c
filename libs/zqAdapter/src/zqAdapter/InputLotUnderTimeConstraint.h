#pragma once

#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/DateTime.h"
#include "zqAdapter/LotUnderTimeConstraintKey.h"

namespace zqAdapter {

// One lot under a time constraint, with the moment its constraint started.
class InputLotUnderTimeConstraint {
public:
    LotUnderTimeConstraintKey m_key;
    DateTime m_constraintStartDateTime;

    // Reads an "XmlInputLotUnderTimeConstraint" or "XmlInputLotInQTime" element.
    explicit InputLotUnderTimeConstraint(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
