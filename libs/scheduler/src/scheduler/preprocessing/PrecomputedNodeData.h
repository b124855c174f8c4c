#pragma once

#include <boost/optional/optional.hpp>

#include "base/time/Duration.h"
#include "scheduler/model/indices.h"

namespace scheduler {

// What the engine reads of one node's operation; the artificial nodes keep the defaults.
class PrecomputedNodeData {
public:
    base::Duration m_processingDuration;
    bool m_isSeparator = false;
    boost::optional<unsigned> m_batchFamilyIndex;
    unsigned m_jobIndex = INVALID_INDEX;
    double m_score = 0.0;
    unsigned m_rank = INVALID_INDEX;
};

}  // namespace scheduler
