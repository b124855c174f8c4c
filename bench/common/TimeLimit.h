#pragma once

#include <chrono>
#include <optional>
#include <ostream>

#include "common/Figure.h"
#include "scheduler/model/Callbacks.h"
#include "scheduler/model/IndicatorComparator.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"

namespace bench {

// Stops a run once its time budget is spent; takes only the first complete
// schedule's response, to note its indicators and when it came.
class TimeLimit : public scheduler::Callbacks {
public:
    explicit TimeLimit(double a_seconds)
        : m_end(std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(a_seconds))) {}
    bool shouldContinueComputation() const override { return std::chrono::steady_clock::now() < m_end; }
    bool shouldEmit(scheduler::ResponseType a_type) const override { return a_type == scheduler::ResponseType::Initial; }
    // Called under the engine's lock.
    void set(scheduler::Response&& a_response) override {
        m_initial = std::move(a_response.m_indicators);
        m_initialSeconds = a_response.m_statistics.m_elapsedSeconds;
    }

    // The first schedule's and the final response's objective levels and
    // indicators and the search's moves, as key=value lines. A run that
    // completed no construction has neither schedule nor search after it:
    // "-" for their figures (bench::Figure).
    void printSearchFigures(std::ostream& a_stream, scheduler::Request const& a_request,
                            scheduler::Response const& a_final) const {
        scheduler::IndicatorComparator const comparator(a_request.m_objectiveFunction);
        auto levels = [&comparator](scheduler::Indicators const& a_indicators) {
            return [&comparator, &a_indicators](std::ostream& a_out) {
                auto const precision = a_out.precision(12);
                char const* separator = "";
                for (double const level : comparator.getRating(a_indicators)) {
                    a_out << separator << level;
                    separator = " ";
                }
                a_out.precision(precision);
            };
        };
        auto value = [](auto const& a_value) { return [&a_value](std::ostream& a_out) { a_out << a_value; }; };
        bool const initial = m_initial.has_value();
        scheduler::Statistics const& statistics = a_final.m_statistics;
        double const searchSeconds = statistics.m_elapsedSeconds - m_initialSeconds;
        double const movesPerSecond = searchSeconds > 0.0 ? statistics.m_nmbEvaluatedMoves / searchSeconds : 0.0;
        scheduler::Indicators const none;
        scheduler::Indicators const& first = initial ? *m_initial : none;
        a_stream << "initialSeconds=" << figureIf(initial, value(m_initialSeconds))
                 << "\ninitialLevels=" << figureIf(initial, levels(first))
                 << "\nlevels=" << scheduleFigure(a_final, levels(a_final.m_indicators))
                 << "\ninitialIndicators=" << figureIf(initial, value(first))
                 << "\nindicators=" << scheduleFigure(a_final, value(a_final.m_indicators))
                 << "\nevaluatedMoves=" << statistics.m_nmbEvaluatedMoves
                 << "\nmovesPerSecond=" << figureIf(initial, value(movesPerSecond)) << "\n";
    }

private:
    std::chrono::steady_clock::time_point m_end;
    // None until the first complete schedule.
    std::optional<scheduler::Indicators> m_initial;
    double m_initialSeconds = 0.0;
};

}  // namespace bench
