/*
 * Checks a progress chart that turns scheduling responses into a graphics scene, first through the
 * scene's items and then through a zoomable view. A test picks the objective function, the discard
 * flag and the kind of x axis with initialize, adds responses in order, and reads back computed
 * values and drawn items. Each objective level is rescaled between its smallest and largest value
 * so far, so expectations hold for the whole set of responses added, not for one alone. The second
 * fixture puts such a scene into a decorated view, sends it wheel and key events, and compares the
 * scales with those just after fitting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QKeyEvent>
#include <QWheelEvent>

#include "SceneItems.h"
#include "calvora/shell/ProgressInfo.h"
#include "cute/DecorableView.h"
#include "cute/GraduationDecorator.h"
#include "cute/PannableDecorator.h"
#include "cute/ScalableDecorator.h"
#include "scheduler/model/ObjectiveFunction.h"
#include "scheduler/model/Response.h"

using calvora::ProgressInfo;

namespace {

using calvora::test::itemsOf;

using scheduler::ResponseType;

// The type and the constructed flag are set independently, so a test that wants an incomplete
// response passes false along with ResponseType::Incomplete. The elapsed time matters when the
// chart is initialized with time on the x axis; charts numbered by response can leave it at 0.
scheduler::Response response(ResponseType a_type, int a_makespan, bool a_constructed = true, double a_elapsed = 0.0) {
    scheduler::Response result;
    result.m_type = a_type;
    result.m_indicators.m_makespan = base::PointInTime(a_makespan);
    result.m_statistics.m_nmbConstructedSolutions = a_constructed ? 1 : 0;
    result.m_statistics.m_elapsedSeconds = a_elapsed;
    return result;
}

class CalvoraProgress : public ::testing::Test {
protected:
    // Makespan alone, responses numbered, incomplete ones kept.
    void initializeByNumber(bool a_discard = false) { m_info.initialize(scheduler::ObjectiveFunction(), a_discard, false); }

    // Googletest builds a new fixture for each test, so no responses carry over between tests.
    // Within one test, a further initialize starts the chart afresh.
    ProgressInfo m_info;
};

TEST_F(CalvoraProgress, StartsEmpty) {
    EXPECT_EQ(m_info.getNmbResponses(), 0u);
    EXPECT_EQ(m_info.getYBaseline(), 100.0);
    // One unit of margin lies above and below the baseline height: y starts at -1 and the height
    // is 100 + 2. The width of 4 is the minimum.
    EXPECT_EQ(m_info.getBoundingRect(), QRectF(0, -1, 4, 102));
    EXPECT_EQ(m_info.getScene().getMaximumGraduation(), 0);
    EXPECT_EQ(m_info.getScene().getMinimumGraduation(), 0);
    EXPECT_EQ(m_info.getScene().getBoundingRect(), m_info.getBoundingRect());
}

TEST_F(CalvoraProgress, BoundingRectangleRunsAheadUntilTheFinalResponse) {
    initializeByNumber();
    for (int i = 0; i < 10; ++i) {
        m_info.addResponse(response(ResponseType::Improved, 100 - i));
    }
    // The last x is 9, so the right edge is (trunc(sqrt(9)) + 1)^2 = 16. Rounding up to the next
    // square keeps the extent steady while responses come in: it stays 16 for a last x from 9 to
    // 15.
    QRectF bounds = m_info.getBoundingRect();
    EXPECT_EQ(bounds.x(), 0);
    EXPECT_EQ(bounds.width(), 16);
    EXPECT_EQ(bounds.y(), -1);
    EXPECT_EQ(bounds.height(), m_info.getYBaseline() + 2);

    // Initializing again has to drop the ten responses above; if they stayed, the final one would
    // land at x = 19 instead of 9.
    m_info.initialize(scheduler::ObjectiveFunction(), false, false);
    for (int i = 0; i < 9; ++i) {
        m_info.addResponse(response(ResponseType::Improved, 100 - i));
    }
    m_info.addResponse(response(ResponseType::Final, 91));
    // The final response has index 9, and the rectangle now ends exactly there instead of running
    // on to 16.
    bounds = m_info.getBoundingRect();
    EXPECT_EQ(bounds.x(), 0);
    EXPECT_EQ(bounds.width(), 9);
}

TEST_F(CalvoraProgress, FewResponsesKeepTheMinimumWidth) {
    initializeByNumber();
    m_info.addResponse(response(ResponseType::Initial, 100));
    m_info.addResponse(response(ResponseType::Improved, 90));
    EXPECT_EQ(m_info.getBoundingRect().width(), 4);
}

TEST_F(CalvoraProgress, OneResponseScalesToZero) {
    initializeByNumber();
    m_info.addResponse(response(ResponseType::Initial, 100));
    // With a single response the smallest and largest makespan coincide, so there is no range to
    // divide by and the value scales to 0 instead of NaN. The baseline follows it to 0, which
    // leaves a height of 0 + 2. The width stays at 4, although a last x of 0 would give (0 + 1)^2
    // = 1.
    EXPECT_EQ(m_info.getYBaseline(), 0.0);
    EXPECT_EQ(m_info.getBoundingRect(), QRectF(0, -1, 4, 2));
    std::vector<QGraphicsLineItem*> const markers = itemsOf<QGraphicsLineItem>(m_info.getScene());
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->line(), QLineF(0, 0, 0, 0));
    std::vector<QGraphicsRectItem*> const rectangles = itemsOf<QGraphicsRectItem>(m_info.getScene());
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0]->rect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(rectangles[0]->brush().color(), QColor(192, 0, 0, 63));
}

TEST_F(CalvoraProgress, LevelsStackAboveTheBaseline) {
    scheduler::ObjectiveFunction const twoLevels =
        scheduler::ObjectiveFunction::Builder()
            .addCriterion(&scheduler::ObjectiveFunction::m_makespan, 1.0)
            .addCriterion(&scheduler::ObjectiveFunction::m_totalWeightedTardiness, 1.0)
            .build();
    m_info.initialize(twoLevels, false, false);
    scheduler::Response first = response(ResponseType::Initial, 100);
    first.m_indicators.m_totalWeightedTardiness = 5;
    scheduler::Response second = response(ResponseType::Improved, 200);
    second.m_indicators.m_totalWeightedTardiness = 1;
    m_info.addResponse(first);
    m_info.addResponse(second);

    // Ratings list the most significant level first, each scaled to 0..100 over the responses.
    // Makespans 100 and 200 become 0 and 100; tardiness 5 and 1 become 100 and 0.
    EXPECT_EQ(m_info.getPartiallyScaledYValues(first.m_indicators), ProgressInfo::Rating({0, 100}));
    EXPECT_EQ(m_info.getPartiallyScaledYValues(second.m_indicators), ProgressInfo::Rating({100, 0}));
    // The baseline is the largest sum of levels in one response: here 0 + 100 and 100 + 0, so 100
    // rather than 200.
    EXPECT_EQ(m_info.getYBaseline(), 100);
    // Scene y grows downwards, so a level's y is the baseline minus the running sum from the most
    // significant level on. The first response gives 100 - 0 = 100 and 100 - (0 + 100) = 0, the
    // second 100 - 100 = 0 and 100 - (100 + 0) = 0.
    EXPECT_EQ(m_info.getScaledYValues(first.m_indicators), ProgressInfo::Rating({100, 0}));
    EXPECT_EQ(m_info.getScaledYValues(second.m_indicators), ProgressInfo::Rating({0, 0}));

    // two bands below two step lines, then the marker
    std::vector<QGraphicsPolygonItem*> const bands = itemsOf<QGraphicsPolygonItem>(m_info.getScene());
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0]->brush().color(), QColor(188, 200, 233));
    EXPECT_EQ(bands[1]->brush().color(), QColor(147, 169, 207));
    // the most significant level, drawn second: step from (0, 100) to (1, 0), closed along the baseline
    EXPECT_EQ(bands[1]->polygon(),
              QPolygonF({QPointF(0, 100), QPointF(1, 100), QPointF(1, 0), QPointF(1, 100), QPointF(0, 100)}));
    std::vector<QGraphicsPathItem*> const lines = itemsOf<QGraphicsPathItem>(m_info.getScene());
    ASSERT_EQ(lines.size(), 2u);
    // A move to (0, 100), a line along to (1, 100) and a line up to (1, 0). Each further response
    // adds two elements.
    EXPECT_EQ(lines[1]->path().elementCount(), 3);
    EXPECT_EQ(lines[1]->pen().color(), QColor(0, 0, 0, 195));
}

TEST_F(CalvoraProgress, DiscardFlagDropsTheIncompleteResponses) {
    // Both passes use the same chart, so the counts of 1 and 3 also show that initialize removed
    // what the previous pass added.
    for (bool const discard : {true, false}) {
        initializeByNumber(discard);
        m_info.addResponse(response(ResponseType::Incomplete, 300, false));
        m_info.addResponse(response(ResponseType::Incomplete, 250, false));
        // Selects an incomplete response that the discarding pass is about to drop. The index has
        // to fall back to 0 then, or it would point past the single response left.
        m_info.setCurrentIndex(1);
        m_info.addResponse(response(ResponseType::Initial, 200));
        if (discard) {
            ASSERT_EQ(m_info.getNmbResponses(), 1u);
            EXPECT_EQ(m_info.getResponse(0).m_type, ResponseType::Initial);
            // the marker is back on response 0
            std::vector<QGraphicsLineItem*> const markers = itemsOf<QGraphicsLineItem>(m_info.getScene());
            ASSERT_EQ(markers.size(), 1u);
            EXPECT_EQ(markers[0]->line().x1(), 0);
        } else {
            EXPECT_EQ(m_info.getNmbResponses(), 3u);
            // drawn in the line, not in the band
            std::vector<QGraphicsPolygonItem*> const bands = itemsOf<QGraphicsPolygonItem>(m_info.getScene());
            ASSERT_EQ(bands.size(), 1u);
            // The band begins at index 2, the first response with a constructed solution.
            EXPECT_EQ(bands[0]->polygon().front().x(), 2);
            std::vector<QGraphicsPathItem*> const lines = itemsOf<QGraphicsPathItem>(m_info.getScene());
            ASSERT_EQ(lines.size(), 1u);
            // One move plus two lines for each of the two later responses: 1 + 2 * 2 = 5.
            EXPECT_EQ(lines[0]->path().elementCount(), 5);
        }
    }
}

TEST_F(CalvoraProgress, NoBandsWhileTheConstructionIsIncomplete) {
    initializeByNumber();
    m_info.addResponse(response(ResponseType::Incomplete, 300, false));
    m_info.addResponse(response(ResponseType::Incomplete, 200, false));
    // The step line needs no constructed solution, the band does, so two incomplete responses give
    // one path and no polygon.
    EXPECT_TRUE(itemsOf<QGraphicsPolygonItem>(m_info.getScene()).empty());
    EXPECT_EQ(itemsOf<QGraphicsPathItem>(m_info.getScene()).size(), 1u);
}

TEST_F(CalvoraProgress, ObjectiveWithoutCriteriaDrawsOnlyTheMarker) {
    scheduler::ObjectiveFunction none;
    // A default objective function already rates the makespan, so its impact is replaced by an
    // empty one to leave no level at all.
    none.m_makespan = scheduler::CriterionImpact();
    m_info.initialize(none, false, false);
    m_info.addResponse(response(ResponseType::Initial, 100));
    m_info.addResponse(response(ResponseType::Improved, 90));
    EXPECT_EQ(m_info.getYBaseline(), 0.0);
    // The marker consists of a rectangle and a line. Without levels there is no band or step line
    // to add to these two.
    EXPECT_EQ(m_info.getScene().items().size(), 2);
    EXPECT_EQ(itemsOf<QGraphicsRectItem>(m_info.getScene()).size(), 1u);
    EXPECT_EQ(itemsOf<QGraphicsLineItem>(m_info.getScene()).size(), 1u);
}

TEST_F(CalvoraProgress, MarkerColourFollowsTheResponseType) {
    initializeByNumber();
    m_info.addResponse(response(ResponseType::Initial, 100));
    m_info.addResponse(response(ResponseType::Updated, 95));
    m_info.addResponse(response(ResponseType::Intermediate, 93));
    m_info.addResponse(response(ResponseType::Improved, 90));
    struct Expected {
        unsigned index;
        QColor color;
        double width;
    };
    // The rectangle reaches from the selected response to the next one, hence width 1, and width 0
    // for the last, which has no successor. Makespans from 100 down to 90 put the baseline at 100,
    // so the height is not zero.
    for (Expected const& expected : {Expected{0, QColor(192, 0, 0, 63), 1}, Expected{1, QColor(0, 0, 0, 63), 1},
                                     Expected{2, QColor(255, 127, 0, 63), 1}, Expected{3, QColor(0, 127, 0, 63), 0}}) {
        m_info.setCurrentIndex(expected.index);
        // Queried anew after every move: a count of 1 shows that no rectangle of the previous
        // selection is left in the scene.
        std::vector<QGraphicsRectItem*> const rectangles = itemsOf<QGraphicsRectItem>(m_info.getScene());
        ASSERT_EQ(rectangles.size(), 1u);
        EXPECT_EQ(rectangles[0]->brush().color(), expected.color) << expected.index;
        EXPECT_EQ(rectangles[0]->rect(), QRectF(expected.index, 0, expected.width, m_info.getYBaseline()));
        EXPECT_EQ(rectangles[0]->pen().color().alpha(), 0);
        std::vector<QGraphicsLineItem*> const lines = itemsOf<QGraphicsLineItem>(m_info.getScene());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->pen().color(), QColor(170, 0, 0));
    }
}

TEST_F(CalvoraProgress, ElapsedTimeGivesTheXAxis) {
    m_info.initialize(scheduler::ObjectiveFunction(), true, true);
    m_info.addResponse(response(ResponseType::Initial, 100, true, 0.5));
    m_info.addResponse(response(ResponseType::Improved, 90, true, 12.2));
    EXPECT_EQ(m_info.getXValue(1), 12.2);
    // The graduation ends at the last time rounded up, 12.2 to 13, independently of the wider
    // bounding rectangle.
    EXPECT_EQ(m_info.getScene().getMaximumGraduation(), 13);
    QRectF const bounds = m_info.getBoundingRect();
    // The left edge is the time of the first response. The square therefore fixes the right edge,
    // not the width, which is 15.5 here.
    EXPECT_EQ(bounds.x(), 0.5);
    EXPECT_EQ(bounds.right(), 16);  // (trunc(sqrt(12.2)) + 1)^2
}

TEST_F(CalvoraProgress, ClearKeepsTheSettings) {
    m_info.initialize(scheduler::ObjectiveFunction(), false, true);
    m_info.addResponse(response(ResponseType::Initial, 100, true, 3));
    m_info.addResponse(response(ResponseType::Improved, 90, true, 7));
    m_info.clear();
    EXPECT_EQ(m_info.getNmbResponses(), 0u);
    // Even the marker goes, since there is no response left for it to stand on.
    EXPECT_TRUE(m_info.getScene().items().isEmpty());
    EXPECT_EQ(m_info.getYBaseline(), 100.0);
    m_info.addResponse(response(ResponseType::Initial, 100, true, 3));
    // Numbered by response, this x would be 0.
    EXPECT_EQ(m_info.getXValue(0), 3.0);  // still in elapsed time
}

TEST_F(CalvoraProgress, RatingsNearTheLargestDoubleStayFinite) {
    scheduler::ObjectiveFunction const tardiness =
        scheduler::ObjectiveFunction::Builder().addCriterion(&scheduler::ObjectiveFunction::m_totalWeightedTardiness, 1.0).build();
    m_info.initialize(tardiness, false, false);
    scheduler::Response worst = response(ResponseType::Incomplete, 0, false);
    // Multiplying a difference of this size by 100 before dividing by the range would overflow to
    // infinity. Dividing first gives a ratio of 1 and then 100.
    worst.m_indicators.m_totalWeightedTardiness = std::numeric_limits<double>::max();
    scheduler::Response good = response(ResponseType::Incomplete, 0, false);
    good.m_indicators.m_totalWeightedTardiness = 10;
    m_info.addResponse(good);
    m_info.addResponse(worst);
    EXPECT_EQ(m_info.getPartiallyScaledYValues(worst.m_indicators), ProgressInfo::Rating({100}));
    EXPECT_EQ(m_info.getYBaseline(), 100);
}


// The progress chart in the view the main window gives it. Its x axis is the
// run's elapsed seconds and the horizontal scale stops at 2,000 pixels per
// unit, so a run shorter than the view's width / 2,000 seconds is at its
// widest once fitted: from there the wheel and + zoom vertically only,
// Ctrl+wheel does not zoom in, and zooming out works both ways.
class CalvoraProgressZoom : public ::testing::Test {
protected:
    // Without a frame or scroll bars the viewport keeps the full 600 by 200 pixels whatever the
    // zoom, so the fitted scale does not depend on the style. At 2,000 pixels per second, 600
    // pixels put the limit between short and long runs at 0.3 s.
    CalvoraProgressZoom() {
        m_view.addDecorator<cute::GraduationDecorator>();
        m_view.addDecorator<cute::ScalableDecorator>();
        m_view.addDecorator<cute::PannableDecorator>();
        m_view.setFrameShape(QFrame::NoFrame);
        m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.resize(600, 200);
        m_view.setScene(&m_info.getScene());
        m_view.show();
    }

    // A finished run from 0.01 s to a_seconds, fitted.
    void showRun(double a_seconds) {
        m_info.initialize(scheduler::ObjectiveFunction(), true, true);
        m_info.addResponse(response(ResponseType::Initial, 100, true, 0.01));
        m_info.addResponse(response(ResponseType::Improved, 90, true, a_seconds / 2));
        // The final response makes the bounding rectangle end at a_seconds. Without it a run of
        // 0.1 s would be extended to at least 1 s, and fitting that into 600 pixels would stay
        // well below the bound. Fitting comes last because it depends on this rectangle.
        m_info.addResponse(response(ResponseType::Final, 80, true, a_seconds));
        m_view.fitScene();
    }

    // A delta of 120 is one notch of a usual mouse wheel; positive values zoom in, negative ones
    // out.
    void wheel(int a_delta, Qt::KeyboardModifiers a_modifiers) {
        QPointF const position(m_view.viewport()->width() / 2.0, m_view.viewport()->height() / 2.0);
        QWheelEvent event(position, m_view.viewport()->mapToGlobal(position.toPoint()), QPoint(), QPoint(0, a_delta),
                          Qt::NoButton, a_modifiers, Qt::NoScrollPhase, false);
        // Wheel events go to the viewport, the widget that receives mouse input in a scroll area,
        // while the + key below goes to the view itself. sendEvent returns after the event is
        // handled, so the new scales can be read at once.
        QApplication::sendEvent(m_view.viewport(), &event);
    }

    ProgressInfo m_info;
    // Declared after m_info and so destroyed before it: the view holds a pointer to the scene
    // obtained from there.
    cute::DecorableView m_view;
};

TEST_F(CalvoraProgressZoom, ARunShorterThanTheViewAllowsIsAtItsWidestWhenFitted) {
    struct Case {
        char const* name;
        double seconds;
        std::function<void()> zoom;
        double factorX;  // of the fitted scale
        double factorY;
    };
    auto const wheelIn = [this]() { wheel(120, Qt::NoModifier); };
    auto const plus = [this]() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        QApplication::sendEvent(&m_view, &press);
    };
    auto const controlWheelIn = [this]() { wheel(120, Qt::ControlModifier); };
    // One notch out takes the horizontal scale from 2,000 to about 1,667, the first notch in
    // brings it back, and the second must not pass the bound. Ctrl leaves the vertical scale alone
    // throughout.
    auto const outAndIn = [this]() {
        wheel(-120, Qt::ControlModifier);
        wheel(120, Qt::ControlModifier);
        wheel(120, Qt::ControlModifier);
    };
    // One notch multiplies or divides a scale by 1.2. A factor of 1 stands where the bound stops
    // the horizontal zoom or where Ctrl keeps the vertical scale unchanged.
    std::vector<Case> const cases{
        {"short run, wheel", 0.1, wheelIn, 1, 1.2},
        {"short run, +", 0.1, plus, 1, 1.2},
        {"short run, Ctrl+wheel", 0.1, controlWheelIn, 1, 1},
        {"short run, wheel out", 0.1, [this]() { wheel(-120, Qt::NoModifier); },
         1 / 1.2, 1 / 1.2},
        {"short run, Ctrl+wheel out and twice in", 0.1, outAndIn, 1, 1},
        {"long run, wheel", 10, wheelIn, 1.2, 1.2},
        {"long run, Ctrl+wheel", 10, controlWheelIn, 1.2, 1},
    };
    for (Case const& zoom : cases) {
        SCOPED_TRACE(zoom.name);
        // Fits anew for every case, so that the zoom of the previous one does not shift the
        // starting scales.
        showRun(zoom.seconds);
        double const fittedX = m_view.getScaleX();
        double const fittedY = m_view.getScaleY();
        // fitted: the short run at the bound, narrower than the view; the long one filling it below the bound
        EXPECT_EQ(fittedX == cute::ScalableDecorator::MAX_SCALE_X, zoom.seconds < 1);
        // For the short run this is 2,000 * 0.09 = 180 pixels of 600. The long run covers 9.99 s,
        // which allows about 60 pixels per second and leaves ample room for a factor of 1.2.
        EXPECT_LT(fittedX * (zoom.seconds - 0.01), m_view.viewport()->width());
        zoom.zoom();
        // Compared with a tolerance of a few rounding steps, as zooming by 1.2 and back need not
        // restore the exact double.
        EXPECT_DOUBLE_EQ(m_view.getScaleX(), fittedX * zoom.factorX);
        EXPECT_DOUBLE_EQ(m_view.getScaleY(), fittedY * zoom.factorY);
    }
}

}  // namespace
