#pragma once

#include <boost/optional.hpp>
#include <boost/property_tree/ptree_fwd.hpp>

#include "zqAdapter/Duration.h"
#include "zqAdapter/TimeConstraintKey.h"

namespace zqAdapter {

// A rule that limits the time between two route steps (also called a Q-time).
class InputTimeConstraint {
public:
    TimeConstraintKey m_key;
    bool StartBeforeProcessing = false;
    bool EndAfterProcessing = false;
    boost::optional<Duration> ConstraintMinDuration;
    boost::optional<Duration> ConstraintMaxDuration;
    bool ReworkPossible = false;
    double ConstraintViolationCost = 1.0;
    boost::optional<Duration> DeadlineDuration;

    // Reads an "XmlInputTimeConstraint" or "XmlInputQTime" element.
    explicit InputTimeConstraint(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
