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
    bool m_startBeforeProcessing = false;
    bool m_endAfterProcessing = false;
    boost::optional<Duration> m_constraintMinDuration;
    boost::optional<Duration> m_constraintMaxDuration;
    bool m_reworkPossible = false;
    double m_constraintViolationCost = 1.0;
    boost::optional<Duration> m_deadlineDuration;

    // Reads an "XmlInputTimeConstraint" or "XmlInputQTime" element.
    explicit InputTimeConstraint(boost::property_tree::ptree const& a_element);
};

}  // namespace zqAdapter
