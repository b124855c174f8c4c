#pragma once

#include <vector>

#include <QRectF>
#include <boost/container/small_vector.hpp>

#include "cute/GraphicsScene.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/model/Response.h"

namespace calvora {

// The responses of one computation and the chart of their ratings: one step
// line per rating level, the levels stacked above a baseline with shaded
// bands between them, and a marker on the current response. Scene x is the
// response's number or its elapsed seconds; y grows downwards from 0 (best)
// to the baseline.
class ProgressInfo {
public:
    using Rating = boost::container::small_vector<double, 3>;

    class ProgressScene : public cute::GraphicsScene {
    public:
        explicit ProgressScene(ProgressInfo const& a_progressInfo);

        QRectF getBoundingRect() const override;
        int getMinimumGraduation() const override;
        // The smallest integer not below the last response's x; 0 without responses.
        int getMaximumGraduation() const override;

    private:
        ProgressInfo const& m_progressInfo;
    };

    ProgressInfo();
    ProgressInfo(ProgressInfo const&) = delete;
    ProgressInfo& operator=(ProgressInfo const&) = delete;

    ProgressScene& getScene();
    // Empties the chart; keeps the objective function and the flags.
    void clear();
    // Empties the chart and charts the ratings of a_objectiveFunction from now on.
    void initialize(scheduler::ObjectiveFunction const& a_objectiveFunction, bool a_discardIncompleteResponses,
                    bool a_useElapsedTime);
    // Keeps a copy, rescales all responses and redraws.
    void addResponse(scheduler::Response a_response);
    unsigned int getNmbResponses() const;
    // a_index below getNmbResponses()
    scheduler::Response const& getResponse(unsigned int a_index) const;
    // a_index below getNmbResponses(); redraws.
    void setCurrentIndex(unsigned int a_index);

    QRectF getBoundingRect() const;
    double getXValue(unsigned int a_index) const;
    double getYBaseline() const;
    // Per rating level: 0 for the best rating seen, the level height for the worst.
    Rating getPartiallyScaledYValues(scheduler::Indicators const& a_indicators) const;
    // Per rating level: the baseline less the partial values up to that level.
    Rating getScaledYValues(scheduler::Indicators const& a_indicators) const;

    void repaint();
    void repaintResult(unsigned int a_index);

private:
    double m_levelHeight = 100.0;
    ProgressScene m_scene;
    scheduler::ObjectiveFunction m_objectiveFunction;
    bool m_discardIncompleteResponses = true;
    bool m_useElapsedTime = true;
    std::vector<scheduler::Response> m_responses;
    unsigned int m_currentIndex = 0;
    Rating m_maxRating;
    Rating m_minRating;
    double m_yBaseline;
    bool m_isFinal = false;
};

}  // namespace calvora
