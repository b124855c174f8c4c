#include "calvora/shell/SimpleTimer.h"

namespace calvora {

SimpleTimer::SimpleTimer() : m_startTime(std::chrono::system_clock::now()) {}

void SimpleTimer::restart() { m_startTime = std::chrono::system_clock::now(); }

std::int64_t SimpleTimer::elapsedMilliSeconds() const {
    auto const nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now() - m_startTime);
    return static_cast<std::int64_t>(nanoseconds.count()) / 1000000;
}

}  // namespace calvora
