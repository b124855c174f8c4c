#pragma once

namespace scheduler {

class Statistics;

// A run's counter increments not yet handed to the shared statistics. Plain
// members, touched by one worker only, merged under the keeper's lock.
class PendingStatistics {
public:
    unsigned m_nmbEvaluatedMoves = 0;
    unsigned m_nmbImprovingMoves = 0;
    unsigned m_nmbMonotonicMoves = 0;
    unsigned m_nmbDeterioratingMoves = 0;
    unsigned m_nmbConstructedSolutions = 0;

    bool hasPendingValues() const {
        return m_nmbEvaluatedMoves != 0 || m_nmbImprovingMoves != 0 || m_nmbMonotonicMoves != 0 ||
               m_nmbDeterioratingMoves != 0 || m_nmbConstructedSolutions != 0;
    }
    // Adds every counter to its field of the statistics and sets it to 0.
    void update(Statistics& a_statistics);
};

}  // namespace scheduler
