/*
 * Checks how a scenario and its response become a painted Gantt chart, and how colour values
 * become colours. The scene fixture gathers resources, jobs and results in its members and hands
 * them to the scene with update(); several expected values come from a separate drawer::draw call
 * on the same data, so a test must finish its changes before it uses either. Some tests paint, and
 * one compares the scene pixel by pixel with a second scene that has one item per bar. The colour
 * tests need no scene: they give a ColorBrewer its range first and then ask for a colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QImage>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "SceneItems.h"
#include "calvora/shell/ColorBrewer.h"
#include "calvora/shell/MainScene.h"
#include "cute/DecorableView.h"
#include "cute/HorizonDecorator.h"
#include "cute/PointInTimeIndicator.h"
#include "cute/RowLabelDecorator.h"
#include "drawer/Exception.h"
#include "drawer/Request.h"
#include "drawer/Response.h"
#include "drawer/VisualizationConfiguration.h"
#include "drawer/draw.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Scenario.h"

using calvora::ColorBrewer;
using calvora::MainScene;

namespace {

using calvora::test::barsOf;
using calvora::test::itemsOf;

using ColorCriterion = drawer::VisualizationConfiguration::ColorCriterion;
using Mode = drawer::VisualizationConfiguration::Mode;

// One demand is added per listed resource index. The indices refer to the scenario's resources in
// the order in which addResources appends them.
scheduler::Operation operation(std::initializer_list<unsigned> a_resources, int a_duration = 10) {
    scheduler::Operation result;
    result.m_processingDuration = base::Duration(a_duration);
    for (unsigned const resource : a_resources) {
        result.m_resources.emplace_back(resource, false);
    }
    return result;
}

// The original index ties the result to an operation of the same job, so it must match that
// operation's position in the list given to addJob.
scheduler::ScheduledOperation scheduled(unsigned a_originalIndex, int a_begin, int a_end, bool a_critical = false) {
    scheduler::ScheduledOperation result;
    result.m_originalIndex = a_originalIndex;
    result.m_processingInterval = base::Interval(base::PointInTime(a_begin), base::PointInTime(a_end));
    result.m_isCritical = a_critical;
    return result;
}

bool isShade(QRgb a_pixel) { return qRed(a_pixel) == 200 && qGreen(a_pixel) == 200 && qBlue(a_pixel) == 200; }

// The order of the members matters: the decorators are added to m_view and the scene is built from
// m_configuration, so both must be declared earlier. The scene sees later changes of
// m_configuration, which is why a test can switch the mode or the highlighting and just call
// update() again.
class CalvoraGanttScene : public ::testing::Test {
protected:
    CalvoraGanttScene() {
        m_view.setScene(&m_scene);
        m_configuration.m_mode = Mode::Jobs;
    }

    void addResources(unsigned a_count, int a_availabilityDate = 0) {
        for (unsigned i = 0; i < a_count; ++i) {
            scheduler::Resource& resource = m_scenario.m_resources.emplace_back();
            // The number comes from the size of the list and not from i, so a second call goes on
            // counting instead of repeating names.
            resource.m_identifier = "R" + std::to_string(m_scenario.m_resources.size() - 1);
            resource.m_availabilityDate = base::PointInTime(a_availabilityDate);
        }
    }

    // A job whose operations form a chain, with its scheduled job.
    scheduler::Job& addJob(std::string const& a_identifier, std::vector<scheduler::Operation> a_operations,
                           std::vector<scheduler::ScheduledOperation> a_scheduled, int a_releaseDate = 0) {
        scheduler::Job& job = m_scenario.m_jobs.emplace_back();
        job.m_identifier = a_identifier;
        // Both dates get the same value, so by default a job is not initiated after its release. A
        // test that needs them apart changes the returned job.
        job.m_initiationDate = base::PointInTime(a_releaseDate);
        job.m_releaseDate = base::PointInTime(a_releaseDate);
        job.m_operations = std::move(a_operations);
        // Comparing i + 1 with the size keeps an empty list from wrapping around, as size() - 1
        // would. Three operations give the links 0 to 1 and 1 to 2; the last one has no successor.
        for (unsigned i = 0; i + 1 < job.m_operations.size(); ++i) {
            job.m_operations[i].m_successorOperations = {i + 1};
        }
        // The scheduled job gets the same index as the scenario's job, which is how the two belong
        // together. Adding to only one of the lists breaks the pairing; the test of a failed
        // drawing does so on purpose.
        m_response.m_jobs.emplace_back().m_operations = std::move(a_scheduled);
        return job;
    }

    void update() { m_scene.updateScene(m_scenario, m_response, m_rowLabels, m_horizon); }

    // Computes the drawing apart from the scene, from the same scenario, response and
    // configuration, so that tests can compare the scene with rows and heights they need not know
    // in advance.
    drawer::Response draw() const { return drawer::draw({&m_scenario, &m_response, &m_configuration}); }

    // The horizon decorator's shading along one line of 300 pixels that shows
    // the scene x coordinates -2e9 .. 1e9 (pixel 200 is x 0).
    std::vector<bool> shading() {
        QImage image(300, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // A pixel covers 1e7 seconds: x -2e9 falls on 200 - 200 = 0 and x 1e9 on 200 + 100 = 300.
        // The coarse scale lets horizon ends near the limits of int fit into one short image.
        painter.setWorldTransform(QTransform::fromTranslate(200, 0).scale(1e-7, 1));
        // The decorator is called directly with its own painter, so no window has to be shown.
        m_horizon.drawBackground(&painter, QRectF(-2e9, 0, 3e9, 1));
        painter.end();
        std::vector<bool> result;
        for (int x = 0; x < image.width(); ++x) {
            result.push_back(isShade(image.pixel(x, 0)));
        }
        return result;
    }

    scheduler::Scenario m_scenario;
    scheduler::Response m_response;
    drawer::VisualizationConfiguration m_configuration;
    cute::DecorableView m_view;
    cute::HorizonDecorator& m_horizon = m_view.addDecorator<cute::HorizonDecorator>();
    cute::RowLabelDecorator& m_rowLabels = m_view.addDecorator<cute::RowLabelDecorator>();
    MainScene m_scene{m_configuration};
};

TEST_F(CalvoraGanttScene, BarsLieRelativeToTheEarliestTimeWithTheirToolTips) {
    addResources(2, 1000000);
    addJob("J0", {operation({0}, 60), operation({1}, 30)}, {scheduled(0, 1000100, 1000160), scheduled(1, 1000200, 1000230)},
           1000000);
    update();
    drawer::Response const drawing = draw();

    // The release date 1000000 is the earliest time, not the first bar's begin at 1000100.
    EXPECT_EQ(m_scene.getOffset(), 1000000);
    // The value is -536870912 - 1000000, that is -2^29 moved by the offset, while the maximum
    // stays at 2^30 - 1.
    EXPECT_EQ(m_scene.getMinimumGraduation(), -537870912);
    EXPECT_EQ(m_scene.getMaximumGraduation(), 1073741823);
    std::vector<calvora::test::Bar> const bars = barsOf(m_scene);
    ASSERT_EQ(bars.size(), 2u);
    ASSERT_EQ(drawing.m_rows.size(), 1u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Comparing by index relies on the scene keeping the order of the drawing's intervals.
        drawer::Interval const& bar = drawing.m_rows[0].m_intervals[i];
        EXPECT_EQ(bars[i].rect, QRectF(bar.m_begin.getSeconds() - 1000000, bar.m_top,
                                          bar.m_end.getSeconds() - bar.m_begin.getSeconds(), bar.m_height));
        EXPECT_EQ(bars[i].toolTip.toStdString(), bar.m_text);
        EXPECT_EQ(bars[i].brush.style(), Qt::SolidPattern);
        EXPECT_TRUE(bars[i].pen.isCosmetic());
    }
    // The bars cover 100 to 160 and 200 to 230 after the offset is taken off, so together they
    // start at 100 and are 130 wide.
    EXPECT_EQ(bars[0].rect.united(bars[1].rect), QRectF(100, 0, 130, 1));
    // the drawing's height from 0, the bars' extent from 0 on the left
    EXPECT_EQ(m_scene.getBoundingRect(), QRectF(0, 0, 230, drawing.m_totalHeight));
}

TEST_F(CalvoraGanttScene, FabDatesKeepTheMinimumGraduationInTheIntRange) {
    addResources(1, 1700000000);
    addJob("J0", {operation({0})}, {scheduled(0, 1700000000, 1700000010)}, 1700000000);
    update();
    EXPECT_EQ(m_scene.getOffset(), 1700000000);
    // Here -536870912 - 1700000000 = -2236870912 is below the smallest int, so the value stops at
    // that limit instead of wrapping around to a positive number.
    EXPECT_EQ(m_scene.getMinimumGraduation(), std::numeric_limits<int>::min());
}

TEST_F(CalvoraGanttScene, SetupAndUnavailabilityBarsAreHatchedAndStayOutOfTheColourRange) {
    m_configuration.m_mode = Mode::Resources;
    m_configuration.m_colorCriterion = ColorCriterion::Weight;
    addResources(1);
    m_scenario.m_resources[0].m_unavailabilityPeriods.emplace_back().m_interval =
        base::Interval(base::PointInTime(50), base::PointInTime(60));
    addJob("light", {operation({0})}, {scheduled(0, 0, 10)}).m_weight = 1.0;
    addJob("heavy", {operation({0})}, {scheduled(0, 20, 30)}).m_weight = 3.0;
    scheduler::ScheduledSetupInterval& setup = m_response.m_setupIntervals.emplace_back();
    setup.m_resourceIndex = 0;
    setup.m_interval = base::Interval(base::PointInTime(10), base::PointInTime(20));
    update();

    std::vector<calvora::test::Bar> const bars = barsOf(m_scene);
    ASSERT_EQ(bars.size(), 4u);
    // Finds a bar by its left edge, as the order of jobs, setups and unavailabilities is not what
    // is tested. The edges are small whole numbers, so the exact comparison of doubles holds. A
    // missing bar throws and so fails the test.
    auto const barAt = [&bars](double a_left) -> calvora::test::Bar const& {
        for (calvora::test::Bar const& bar : bars) {
            if (bar.rect.left() == a_left) {
                return bar;
            }
        }
        throw std::runtime_error("no bar at " + std::to_string(a_left));
    };
    // the extreme weights give the ends of the blue scale: setups and
    // unavailabilities (colour value -1) did not widen the range
    EXPECT_EQ(barAt(0).brush.color(), QColor(255, 255, 255, 255));
    EXPECT_EQ(barAt(20).brush.color(), QColor(57, 96, 142, 255));
    EXPECT_EQ(barAt(10).brush.style(), Qt::FDiagPattern);
    EXPECT_EQ(barAt(10).brush.color(), QColor(64, 64, 0, 255));
    EXPECT_EQ(barAt(50).brush.style(), Qt::Dense6Pattern);
    EXPECT_EQ(barAt(50).brush.color(), QColor(192, 0, 0, 255));
}

TEST_F(CalvoraGanttScene, HatchingShowsWhenPainted) {
    for (QBrush const& brush : {MainScene::getSetupDurationBrush(), MainScene::getUnavailabilityIntervalBrush(),
                                MainScene::getCriticalPathBrush()}) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(0.5, 3.0);  // a zoomed view, as the chart has it
        // Scaled, the rectangle covers 40 x 39 pixels, so only the last row of 40 pixels stays
        // white by itself. A brush that painted solid would therefore miss the limit of 100
        // background pixels.
        painter.fillRect(QRectF(0, 0, 80, 13), brush);
        painter.end();
        int patternPixels = 0;
        int backgroundPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QColor const pixel = image.pixelColor(x, y);
                patternPixels += pixel == brush.color() ? 1 : 0;
                backgroundPixels += pixel == QColor(Qt::white) ? 1 : 0;
            }
        }
        EXPECT_GT(patternPixels, 100) << brush.style();
        EXPECT_GT(backgroundPixels, 100) << brush.style();
        // Together the two counts make up all 40 x 40 pixels, so there is no third, blended colour
        // between pattern and gap.
        EXPECT_EQ(patternPixels + backgroundPixels, 1600) << brush.style();
    }
}

TEST_F(CalvoraGanttScene, DueDateBeyondEveryBarWidensTheBoundingRectangleByOne) {
    addResources(1);
    addJob("J0", {operation({0})}, {scheduled(0, 10, 20)});
    update();
    double const height = draw().m_totalHeight;
    EXPECT_EQ(m_scene.getBoundingRect(), QRectF(0, 0, 20, height));

    m_scenario.m_jobs[0].m_dueDate = base::PointInTime(100);
    update();
    // The bar ends at 20, but the due date marker sits at 100. The extra second puts the marker
    // inside the rectangle and not on its edge.
    EXPECT_EQ(m_scene.getBoundingRect(), QRectF(0, 0, 101, height));
    std::vector<cute::PointInTimeIndicator*> const markers = itemsOf<cute::PointInTimeIndicator>(m_scene);
    // A row's markers come in a fixed order: initiation, release and then the due date, if there
    // is one.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[2]->pos().x(), 100);
    EXPECT_EQ(markers[2]->brush().color(), QColor(216, 31, 42));
}

TEST_F(CalvoraGanttScene, DateMarkersSitInTheMiddleOfTheirRow) {
    addResources(1);
    // addJob sets both dates to 0; the release is moved to 5 below so that the two markers can be
    // told apart by position.
    addJob("J0", {operation({0})}, {scheduled(0, 10, 20)}).m_initiationDate = base::PointInTime(0);
    m_scenario.m_jobs[0].m_releaseDate = base::PointInTime(5);
    update();
    drawer::Row const row = draw().m_rows.at(0);
    std::vector<cute::PointInTimeIndicator*> const markers = itemsOf<cute::PointInTimeIndicator>(m_scene);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->pos(), QPointF(0, row.m_top + 0.5 * row.m_height));
    EXPECT_EQ(markers[0]->brush().color(), QColor(0, 132, 180));
    EXPECT_EQ(markers[1]->pos(), QPointF(5, row.m_top + 0.5 * row.m_height));
    EXPECT_EQ(markers[1]->brush().color(), QColor(69, 163, 31));
}

TEST_F(CalvoraGanttScene, TimeLagsSpreadOverTheLowerHalfOfTheRow) {
    addResources(1);
    scheduler::Job& job = addJob("J0", {operation({0}), operation({0}), operation({0}), operation({0})},
                                 {scheduled(0, 0, 10), scheduled(1, 10, 20), scheduled(2, 20, 30), scheduled(3, 30, 40)});
    // Three lags start at operation 0 and end at operations 1 to 3, with maxima of 5, 10 and 15 s.
    // The ultimate limits are 7 and 14 s, and the last one is infinite.
    for (unsigned end = 1; end <= 3; ++end) {
        scheduler::MaximumTimeLag& lag = job.m_maximumTimeLags.emplace_back();
        lag.m_startOperationIndex = 0;
        lag.m_endOperationIndex = end;
        lag.m_maximumDuration = base::Duration(5 * end);
        lag.m_ultimateDuration = end == 3 ? base::Duration::infinity() : base::Duration(7 * end);
    }
    update();
    drawer::Row const row = draw().m_rows.at(0);
    ASSERT_EQ(row.m_maximumTimeLags.size(), 3u);

    std::vector<QGraphicsLineItem*> const lines = itemsOf<QGraphicsLineItem>(m_scene);
    ASSERT_EQ(lines.size(), 3u);
    double const h = row.m_height;
    double const middle = row.m_top + 0.5 * h;
    // Half the row's height is divided into 3 + 1 parts of h / 8, so the lines lie at one, two and
    // three eighths below the middle, clear of both the date markers and the row's lower edge.
    EXPECT_DOUBLE_EQ(lines[0]->line().y1(), middle + h / 8);
    EXPECT_DOUBLE_EQ(lines[1]->line().y1(), middle + h / 4);
    EXPECT_DOUBLE_EQ(lines[2]->line().y1(), middle + 3 * h / 8);
    for (std::size_t k = 0; k < 3; ++k) {
        drawer::MaximumTimeLag const& lag = row.m_maximumTimeLags[k];
        EXPECT_EQ(lines[k]->line().x1(), lag.m_anchor.getSeconds());
        // The line runs to the later of the ultimate limit and the actual start, so a start beyond
        // the limit is still joined to its lag.
        EXPECT_EQ(lines[k]->line().x2(), std::max(lag.m_ultimate, lag.m_endOperationStart).getSeconds());
        EXPECT_EQ(lines[k]->line().y2(), lines[k]->line().y1());
        EXPECT_EQ(lines[k]->pen().color(), QColor(0, 0, 0, 127));
    }
    // an infinite ultimate limit lies at the largest second
    EXPECT_EQ(lines[2]->line().x2(), 2147483647.0);

    // the row's two date markers, then four per time lag
    std::vector<cute::PointInTimeIndicator*> const markers = itemsOf<cute::PointInTimeIndicator>(m_scene);
    // Without a due date the first lag's markers start at index 2. They follow in the order
    // anchor, maximum, ultimate limit and start of the end operation.
    ASSERT_EQ(markers.size(), 2u + 3 * 4);
    drawer::MaximumTimeLag const& first = row.m_maximumTimeLags[0];
    EXPECT_EQ(markers[2]->pos(), QPointF(first.m_anchor.getSeconds(), middle + h / 8));
    EXPECT_EQ(markers[2]->brush().color(), QColor(69, 163, 31));
    EXPECT_EQ(markers[3]->pos().x(), first.m_maximum.getSeconds());
    EXPECT_EQ(markers[3]->brush().color(), QColor(216, 31, 42));
    EXPECT_EQ(markers[4]->pos().x(), first.m_ultimate.getSeconds());
    EXPECT_EQ(markers[4]->brush().color(), QColor(0, 0, 0));
    EXPECT_EQ(markers[5]->pos().x(), first.m_endOperationStart.getSeconds());
    EXPECT_EQ(markers[5]->brush().color(), QColor(0, 132, 180));
}

TEST_F(CalvoraGanttScene, CriticalBarsGetAnOverlayOnlyWhileHighlighting) {
    addResources(1);
    addJob("J0", {operation({0}), operation({0})}, {scheduled(0, 0, 10, true), scheduled(1, 10, 20, false)});
    update();
    EXPECT_EQ(barsOf(m_scene).size(), 2u);

    m_configuration.m_highlightCriticalOperations = true;
    update();
    std::vector<calvora::test::Bar> const bars = barsOf(m_scene);
    ASSERT_EQ(bars.size(), 3u);
    // the overlay follows its bar
    std::size_t const critical = bars[0].rect.left() == 0 ? 0 : 1;
    ASSERT_EQ(bars[critical].rect.left(), 0);
    EXPECT_EQ(bars[critical].brush.style(), Qt::SolidPattern);
    calvora::test::Bar const& overlay = bars[critical + 1];
    EXPECT_EQ(overlay.rect, bars[critical].rect);
    EXPECT_EQ(overlay.brush.style(), Qt::DiagCrossPattern);
    EXPECT_EQ(overlay.pen.style(), Qt::DotLine);
    EXPECT_EQ(overlay.pen.color(), QColor(254, 254, 254, 96));
    EXPECT_EQ(bars[critical == 0 ? 2 : 0].brush.style(), Qt::SolidPattern);
}

TEST_F(CalvoraGanttScene, HorizonIsHandedOverRelativeToTheOffset) {
    addResources(1, 1700000000);
    addJob("J0", {operation({0})}, {scheduled(0, 1700000000, 1700000010)}, 1700000000);
    update();
    // horizon [0, INF]: x -1.7e9 (pixel 30) to 2147483647 - 1.7e9 (pixel 244.7)
    std::vector<bool> const shaded = shading();
    // Pixels 20 and 40 stand for x -1.8e9 and -1.6e9, on either side of the horizon's begin;
    // pixels 240 and 250 stand for 4e8 and 5e8, on either side of its end near 4.47e8.
    EXPECT_TRUE(shaded[20]);
    EXPECT_FALSE(shaded[40]);
    EXPECT_FALSE(shaded[240]);
    EXPECT_TRUE(shaded[250]);
}

// Nothing scheduled: no shading either, the empty chart is white as before
// the first drawing.
TEST_F(CalvoraGanttScene, AnEmptyChartHasNoHorizonShading) {
    addResources(2);
    update();
    std::vector<bool> const shaded = shading();
    EXPECT_EQ(std::count(shaded.begin(), shaded.end(), true), 0);
}

// The bars' borders show only where a bar is a few pixels wide on screen: a
// fitted row of many thin bars shows their colours, zoomed in their borders.
TEST_F(CalvoraGanttScene, BordersShowOnlyOnBarsWideEnough) {
    addResources(1);
    std::vector<scheduler::Operation> operations;
    std::vector<scheduler::ScheduledOperation> bars;
    // The bars follow each other without gaps, 400 times 10 s, so the row is 4000 s long and any
    // dark line between bars is a border.
    for (unsigned i = 0; i < 400; ++i) {
        operations.push_back(operation({0}, 10));
        bars.push_back(scheduled(i, static_cast<int>(10 * i), static_cast<int>(10 * i + 10)));
    }
    addJob("J0", operations, bars);
    m_configuration.m_mode = Mode::Resources;
    update();
    QRectF const drawn = m_scene.getBoundingRect();
    // The share of black pixels along a line through the bars, with a_seconds
    // of the chart drawn over 200 pixels.
    auto const blackShare = [this, drawn](double a_seconds) {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_scene.render(&painter, QRectF(image.rect()), QRectF(0, drawn.top(), a_seconds, drawn.height()),
                       Qt::IgnoreAspectRatio);
        painter.end();
        int black = 0;
        for (int x = 0; x < image.width(); ++x) {
            black += QColor(image.pixel(x, 8)).lightness() < 60 ? 1 : 0;
        }
        return static_cast<double>(black) / image.width();
    };
    // At 4000 s over 200 pixels a bar is half a pixel wide, and drawn borders would turn the whole
    // line dark.
    EXPECT_LT(blackShare(4000), 0.02) << "fitted: half a pixel per bar";
    // At 100 s ten bars of 20 pixels are visible, and one border pixel per bar gives a share of
    // about 0.05.
    EXPECT_GT(blackShare(100), 0.04) << "zoomed: 20 pixels per bar";
}

TEST_F(CalvoraGanttScene, FailedDrawingLeavesAnEmptySceneAndTheLastValues) {
    addResources(1, 1000000);
    addJob("J0", {operation({0})}, {scheduled(0, 1000000, 1000010)}, 1000000);
    m_scenario.m_schedulingHorizon = base::Interval(base::PointInTime(1000000), base::PointInTime(1100000));
    update();
    QRectF const boundingRect = m_scene.getBoundingRect();
    std::vector<bool> const shaded = shading();
    ASSERT_FALSE(m_scene.items().isEmpty());

    m_response.m_jobs.emplace_back();  // more jobs than the scenario has
    m_scenario.m_schedulingHorizon = base::Interval(base::PointInTime(0), base::PointInTime(10));
    // The scene loses its items although the update throws, so no stale bars stay on screen, while
    // the offset and the bounding rectangle keep the values of the last update that succeeded.
    EXPECT_THROW(update(), drawer::Exception);
    EXPECT_TRUE(m_scene.items().isEmpty());
    EXPECT_EQ(m_scene.getOffset(), 1000000);
    EXPECT_EQ(m_scene.getBoundingRect(), boundingRect);
    EXPECT_EQ(shading(), shaded);
}

// The chart as it was drawn before the bars became one item: a rectangle
// item per bar (its border only while the bar is 4 pixels wide on screen),
// the critical overlay after its bar, then the row's markers and time lags.
class OldBarItem : public QGraphicsRectItem {
public:
    OldBarItem(QRectF const& a_rectangle, QPen const& a_pen, QBrush const& a_brush) : QGraphicsRectItem(a_rectangle) {
        setPen(a_pen);
        setBrush(a_brush);
    }

    void paint(QPainter* a_painter, QStyleOptionGraphicsItem const* a_option, QWidget* a_widget) override {
        // The hypotenuse of m11 and m12 is the length of one scene second in pixels, also if the
        // view is rotated. A bar of 10 s gets its border at 2 pixels per second (20 pixels) but
        // not at 0.05 (half a pixel).
        QTransform const& transform = a_painter->worldTransform();
        if (rect().width() * std::hypot(transform.m11(), transform.m12()) >= 4.0) {
            QGraphicsRectItem::paint(a_painter, a_option, a_widget);
            return;
        }
        // Narrow bars are filled without a pen, since a cosmetic border keeps its one pixel at
        // every scale and would hide the fill.
        a_painter->setPen(Qt::NoPen);
        a_painter->setBrush(brush());
        a_painter->drawRect(rect());
    }
};

// Builds the expected picture straight from the drawing, with rectangle items for the bars. Items
// of equal depth are stacked in the order they are added, so the order bar, overlay, markers and
// lags, row by row, is part of the expectation. The highlighting is a parameter of its own because
// the drawing only says which bars are critical, not whether to show it.
void drawAsBefore(QGraphicsScene& a_scene, drawer::Response const& a_drawing, bool a_highlight) {
    using Style = cute::PointInTimeIndicator::Style;
    QPen borderPen;
    borderPen.setWidth(1);
    borderPen.setCosmetic(true);
    QPen lagPen(QColor(0, 0, 0, 127));
    lagPen.setWidth(1);
    lagPen.setCosmetic(true);
    ColorBrewer colorBrewer;  // coloured by job
    // All colour values go in before the first colour is asked for, so that each bar is coloured
    // against the complete range. Setups and unavailabilities have brushes of their own and stay
    // out.
    for (drawer::Row const& row : a_drawing.m_rows) {
        for (drawer::Interval const& bar : row.m_intervals) {
            if (!bar.m_setup && !bar.m_unavailability) {
                colorBrewer.prepare(bar.m_color);
            }
        }
    }
    // Held as a double, so the differences below cannot overflow int.
    double const offset = a_drawing.m_earliest.getSeconds();
    auto const x = [offset](base::PointInTime a_time) { return a_time.getSeconds() - offset; };
    auto const marker = [&a_scene, &x](base::PointInTime a_time, double a_y, Style a_style, QColor a_color) {
        auto* const indicator = new cute::PointInTimeIndicator(a_style, a_color);
        indicator->setPos(x(a_time), a_y);
        // The scene takes ownership of the item, so it is not deleted here.
        a_scene.addItem(indicator);
    };
    for (drawer::Row const& row : a_drawing.m_rows) {
        for (drawer::Interval const& bar : row.m_intervals) {
            QRectF const rectangle(x(bar.m_begin), bar.m_top, x(bar.m_end) - x(bar.m_begin), bar.m_height);
            QBrush const brush = bar.m_setup            ? MainScene::getSetupDurationBrush()
                                 : bar.m_unavailability ? MainScene::getUnavailabilityIntervalBrush()
                                                        : QBrush(colorBrewer.getColor(ColorBrewer::Mode::Qualitative,
                                                                                      bar.m_color));
            a_scene.addItem(new OldBarItem(rectangle, borderPen, brush));
            // The overlay has the bar's own rectangle and comes right after it, so it covers this
            // bar but not the ones added later.
            if (a_highlight && bar.m_critical) {
                a_scene.addItem(new OldBarItem(rectangle, MainScene::getCriticalPathPen(),
                                               MainScene::getCriticalPathBrush()));
            }
        }
        double const y = row.m_top + 0.5 * row.m_height;
        marker(row.m_initiationDate, y, Style::PointingRight, QColor(0, 132, 180));
        marker(row.m_releaseDate, y, Style::PointingRight, QColor(69, 163, 31));
        if (row.m_dueDate) {
            marker(*row.m_dueDate, y, Style::PointingLeft, QColor(216, 31, 42));
        }
        // With no lags the divisor is 1 and the loop does not run. With one lag the step is a
        // quarter of the row's height, which puts its line halfway between the middle and the
        // lower edge.
        double const step = 0.5 * row.m_height / static_cast<double>(row.m_maximumTimeLags.size() + 1);
        for (std::size_t k = 1; k <= row.m_maximumTimeLags.size(); ++k) {
            drawer::MaximumTimeLag const& lag = row.m_maximumTimeLags[k - 1];
            double const lagY = y + static_cast<double>(k) * step;
            a_scene.addLine(x(lag.m_anchor), lagY, x(std::max(lag.m_ultimate, lag.m_endOperationStart)), lagY,
                            lagPen);
            // The anchor's shape tells whether the lag starts at an operation or not; the other
            // three markers have fixed shapes.
            marker(lag.m_anchor, lagY, lag.m_anchoredAtOperation ? Style::PointingDown : Style::WedgeRight,
                   QColor(69, 163, 31));
            marker(lag.m_maximum, lagY, Style::WedgeLeft, QColor(216, 31, 42));
            marker(lag.m_ultimate, lagY, Style::WedgeLeft, QColor(0, 0, 0));
            marker(lag.m_endOperationStart, lagY, Style::PointingDown, QColor(0, 132, 180));
        }
    }
}

// What a view of 400 x 300 pixels shows of the scene at the scale, centred on the point.
QImage viewImage(QGraphicsScene& a_scene, QTransform const& a_scale, QPointF const& a_centre) {
    QGraphicsView view(&a_scene);
    // Without frame and scroll bars the viewport has the full 400 x 300 pixels for both scenes.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not scroll past its scene rectangle. This one is far larger than the chart, so
    // centerOn can put a point near the chart's end in the middle of the view, and both scenes
    // scroll alike although their extents may differ.
    view.setSceneRect(-1000000.0, -1000000.0, 2000000.0, 2000000.0);
    view.resize(400, 300);
    view.setTransform(a_scale);
    view.centerOn(a_centre);
    view.show();
    QCoreApplication::processEvents();
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct PaintCase {
    std::string name;
    Mode mode;
    double scaleX;  // pixels per second
    double scaleY;  // pixels per row unit
    double centreX;  // share of the chart's width
};

// GoogleTest finds this overload through the argument's type and prints the name instead of the
// raw bytes of the parameter.
void PrintTo(PaintCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraGanttScenePaint : public CalvoraGanttScene, public ::testing::WithParamInterface<PaintCase> {};

// The bars painted as one item give the same pixels as a rectangle item per
// bar did, fitted and zoomed, at the edges of the view as in its middle.
TEST_P(CalvoraGanttScenePaint, SamePixelsAsOneItemPerBar) {
    PaintCase const& c = GetParam();
    m_configuration.m_mode = c.mode;
    m_configuration.m_highlightCriticalOperations = true;
    addResources(4);
    m_scenario.m_resources[3].m_unavailabilityPeriods.emplace_back().m_interval =
        base::Interval(base::PointInTime(300), base::PointInTime(420));
    // The seed is fixed and the standard prescribes this generator's sequence. Taking remainders
    // instead of using distribution classes, whose results differ between libraries, gives the
    // same chart everywhere.
    std::mt19937 random(5);
    for (unsigned j = 0; j < 24; ++j) {
        std::vector<scheduler::Operation> operations;
        std::vector<scheduler::ScheduledOperation> bars;
        // Jobs are placed without regard to each other, so bars on one resource may overlap. That
        // makes the picture depend on the order in which bars are painted, which the comparison is
        // to cover as well.
        int time = static_cast<int>(random() % 400);
        for (unsigned k = 0; k < 4; ++k) {
            int const duration = 1 + static_cast<int>(random() % 60);
            operations.push_back(operation({static_cast<unsigned>(random() % 4)}, duration));
            bars.push_back(scheduled(k, time, time + duration, random() % 3 == 0));
            time += duration + static_cast<int>(random() % 20);
        }
        scheduler::Job& job = addJob("J" + std::to_string(j), operations, bars, static_cast<int>(random() % 100));
        // time already includes the last gap of 0 to 19 s, so the due date lies 11 to 30 s before
        // the last operation's end and its marker falls among the bars.
        job.m_dueDate = base::PointInTime(time - 30);
        // Jobs 0, 5, 10, 15 and 20 get a time lag, so rows with and without lags are both drawn in
        // the jobs mode.
        if (j % 5 == 0) {
            scheduler::MaximumTimeLag& lag = job.m_maximumTimeLags.emplace_back();
            lag.m_startOperationIndex = 0;
            lag.m_endOperationIndex = 2;
            lag.m_maximumDuration = base::Duration(40);
            lag.m_ultimateDuration = base::Duration(90);
        }
    }
    for (unsigned s = 0; s < 6; ++s) {
        scheduler::ScheduledSetupInterval& setup = m_response.m_setupIntervals.emplace_back();
        // The resources take turns: the setups at 0, 100, 200, 300, 400 and 500 s go to resources
        // 0, 1, 2, 3, 0 and 1.
        setup.m_resourceIndex = s % 4;
        setup.m_interval = base::Interval(base::PointInTime(100 * s), base::PointInTime(100 * s + 15));
    }
    update();
    drawer::Response const drawing = draw();
    QGraphicsScene before;
    // The flag must agree with m_highlightCriticalOperations set above, or only one of the scenes
    // would have overlays.
    drawAsBefore(before, drawing, true);
    ASSERT_NE(m_scene.getBars(), nullptr);
    // The 24 jobs have 4 operations each, 96 in all. A larger number shows that the item holds
    // more than the operations' own bars.
    ASSERT_GT(m_scene.getBars()->getNmbBars(), 96u);

    QRectF const chart = m_scene.getBoundingRect();
    QTransform const scale = QTransform::fromScale(c.scaleX, c.scaleY);
    // At a share of 0.95 and 12 pixels per second the view spans about 33 s around a point near
    // the chart's end, which tests bars cut off by the view's edge.
    QPointF const centre(chart.left() + c.centreX * chart.width(), chart.center().y());
    // The markers' size follows the first view's scale: the fixture's view here.
    m_view.setTransform(scale);
    QImage const expected = viewImage(before, scale, centre);
    QImage const actual = viewImage(m_scene, scale, centre);
    ASSERT_EQ(actual.size(), expected.size());
    int different = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            different += actual.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        }
    }
    // No tolerance is allowed: one differing pixel fails the case.
    EXPECT_EQ(different, 0);
    // Two blank images would be equal too, so the view must also show a fair amount of the chart.
    int coloured = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            coloured += actual.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(coloured, 2000) << "the view shows the chart";
}

// The last argument turns the case's name into the test's name, so the names must be unique and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    CalvoraGanttScene, CalvoraGanttScenePaint,
    ::testing::Values(PaintCase{"ResourcesFitted", Mode::Resources, 0.3, 50, 0.5},
                      PaintCase{"ResourcesZoomed", Mode::Resources, 6, 60, 0.4},
                      PaintCase{"ResourcesZoomedAtTheEnd", Mode::Resources, 12, 80, 0.95},
                      PaintCase{"JobsFitted", Mode::Jobs, 0.3, 11, 0.5},
                      PaintCase{"JobsZoomed", Mode::Jobs, 5, 40, 0.3}),
    [](::testing::TestParamInfo<PaintCase> const& a_info) { return a_info.param.name; });

struct ColorCase {
    std::string name;
    ColorBrewer::Mode mode;
    std::vector<double> range;  // the values passed to prepare
    double value;
    QColor expected;
};

void PrintTo(ColorCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class CalvoraGanttSceneColors : public ::testing::TestWithParam<ColorCase> {};

TEST_P(CalvoraGanttSceneColors, ScaleGivesTheColour) {
    ColorCase const& c = GetParam();
    ColorBrewer colorBrewer;
    // The range grows with every prepared value, and getColor then places its value within it, so
    // all of them must be passed first.
    for (double const value : c.range) {
        colorBrewer.prepare(value);
    }
    QColor const color = colorBrewer.getColor(c.mode, c.value);
    // An invalid colour still has an rgba value, so validity is compared on its own. The rgba
    // comparison includes alpha and thus tells transparent white from opaque white.
    EXPECT_EQ(color.isValid(), c.expected.isValid());
    if (c.expected.isValid()) {
        EXPECT_EQ(color.rgba(), c.expected.rgba()) << color.red() << ", " << color.green() << ", " << color.blue()
                                                    << ", " << color.alpha();
    }
}

using M = ColorBrewer::Mode;
// The qualitative scale drops the fraction and repeats after twelve colours: 11.9 counts as 11, 12
// as 0, and 1e10 as 4, since 12 * 833333333 = 9999999996. The other scales mix linearly in the
// middle cases: for reds, 2 of 4 is halfway between white and (213, 0, 0), hence (234, 128, 128).
// On the diverging scale -2 with a minimum of -4 is half green, whatever the maximum. Where all
// values are equal, each scale has its own rule, so those cases are listed separately.
INSTANTIATE_TEST_SUITE_P(
    CalvoraGanttScene, CalvoraGanttSceneColors,
    ::testing::Values(
        ColorCase{"QualitativeNegativeIsWhite", M::Qualitative, {-1, 3}, -1, QColor(255, 255, 255, 255)},
        ColorCase{"QualitativeZero", M::Qualitative, {0, 12}, 0, QColor(141, 211, 199, 255)},
        ColorCase{"QualitativeTwelveWrapsToZero", M::Qualitative, {0, 12}, 12, QColor(141, 211, 199, 255)},
        ColorCase{"QualitativeTruncates", M::Qualitative, {0, 12}, 11.9, QColor(255, 237, 111, 255)},
        ColorCase{"QualitativeBeyondUnsigned", M::Qualitative, {0, 1e10}, 1e10, ColorBrewer::getDiscreteColor(4)},
        ColorCase{"RedToYellowMinimumIsTransparent", M::RedToYellow, {2, 5, 9}, 2, QColor(255, 255, 255, 0)},
        ColorCase{"RedToYellowMaximum", M::RedToYellow, {2, 5, 9}, 9, QColor(255, 255, 204, 255)},
        ColorCase{"RedToYellowMiddle", M::RedToYellow, {2, 9}, 5.5, QColor(241, 140, 116, 255)},
        ColorCase{"RedToYellowAllEqualIsTransparent", M::RedToYellow, {3, 3}, 3, QColor(255, 255, 255, 0)},
        ColorCase{"RedsZeroIsTransparent", M::Reds, {0, 0, 4}, 0, QColor(255, 255, 255, 0)},
        ColorCase{"RedsAllEqualIsDarkRed", M::Reds, {0, 4, 4}, 4, QColor(213, 0, 0, 255)},
        ColorCase{"RedsMiddle", M::Reds, {0, 4}, 2, QColor(234, 128, 128, 255)},
        ColorCase{"BluesEqualIsWhite", M::Blues, {0, 0}, 0, QColor(255, 255, 255, 255)},
        ColorCase{"BluesMaximum", M::Blues, {0, 10}, 10, QColor(57, 96, 142, 255)},
        ColorCase{"BluesMiddle", M::Blues, {0, 10}, 5, QColor(156, 176, 199, 255)},
        ColorCase{"DivergingZeroIsWhite", M::Diverging, {0, -4, 8}, 0, QColor(255, 255, 255, 255)},
        ColorCase{"DivergingMinimumIsGreen", M::Diverging, {0, -4, 8}, -4, QColor(0, 255, 0, 255)},
        ColorCase{"DivergingHalfwayToGreen", M::Diverging, {0, -4, 8}, -2, QColor(128, 255, 128, 255)},
        ColorCase{"DivergingMaximumIsRed", M::Diverging, {0, -4, 8}, 8, QColor(255, 0, 0, 255)},
        ColorCase{"DivergingZeroMinimumIsWhite", M::Diverging, {0, 8}, 0, QColor(255, 255, 255, 255)},
        ColorCase{"UnknownModeIsInvalid", static_cast<M>(7), {0, 1}, 0, QColor()}),
    [](::testing::TestParamInfo<ColorCase> const& a_info) { return a_info.param.name; });

}  // namespace
