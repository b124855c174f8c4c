/*
 * Schedules a small fixed problem, shows the result in a decorated Gantt view and checks the
 * painted pixels. The request goes through scheduler::schedule, and its scenario and response then
 * go into the scene together with the view's row label and horizon decorators. The view is sized,
 * shown, fitted and given time to paint before its viewport is grabbed. Bars are found among the
 * scene's items and mapped to viewport coordinates, so the pixel checks follow whatever scale the
 * fit picks.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include "SceneItems.h"
#include "calvora/shell/MainScene.h"
#include "cute/DecorableView.h"
#include "cute/HorizonDecorator.h"
#include "cute/PannableDecorator.h"
#include "cute/RowLabelDecorator.h"
#include "cute/ScalableDecorator.h"
#include "cute/TimelineDecorator.h"
#include "drawer/VisualizationConfiguration.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/schedule.h"

using calvora::MainScene;

// The Gantt chart as the workbench shows it, painted by the platform in use
// (offscreen, and under Xvfb through its own CTest entry) and written to
// calvoraScreenshot.png in the working directory.

namespace {

// The setup family belongs to the resource demand, not to the operation, so it is set through the
// reference that emplace_back returns.
scheduler::Operation operation(unsigned a_resource, unsigned a_setupFamily, int a_duration) {
    scheduler::Operation result;
    result.m_processingDuration = base::Duration(a_duration);
    scheduler::ResourceDemand& demand = result.m_resources.emplace_back(a_resource, false);
    demand.m_setupFamilyIndex = a_setupFamily;
    return result;
}

// Three jobs of two operations on two machines with two setup families
// (changing costs 10 s), an unavailability of the second machine and a
// horizon that ends before the schedule does; list scheduling, one run.
scheduler::Request makeRequest() {
    scheduler::Request request;
    scheduler::Scenario& scenario = request.m_scenario;
    for (unsigned f = 0; f < 2; ++f) {
        scheduler::SetupFamily& family = scenario.m_setupFamilies.emplace_back();
        family.m_identifier = "F" + std::to_string(f);
        // Each family lists only the other one: 1 - f gives 1 for F0 and 0 for F1. The formula
        // works for exactly two families.
        family.m_setupConstraints.emplace_back(1 - f, base::Duration(10));
    }
    for (unsigned r = 0; r < 2; ++r) {
        scheduler::Resource& resource = scenario.m_resources.emplace_back();
        resource.m_identifier = "M" + std::to_string(r);
        // Both machines start in F0 while both operations of J1 need F1, so a changeover is
        // unavoidable and the chart has a setup bar to look at.
        resource.m_initialSetupFamilyIndex = 0u;
    }
    scenario.m_resources[1].m_unavailabilityPeriods.emplace_back().m_interval =
        base::Interval(base::PointInTime(40), base::PointInTime(60));
    struct Step {
        unsigned resource;
        unsigned family;
        int duration;
    };
    std::vector<std::vector<Step>> const routes{{{0, 0, 20}, {1, 0, 30}}, {{0, 1, 25}, {1, 1, 20}}, {{1, 0, 15}, {0, 0, 10}}};
    for (std::size_t j = 0; j < routes.size(); ++j) {
        scheduler::Job& job = scenario.m_jobs.emplace_back();
        job.m_identifier = "J" + std::to_string(j);
        for (Step const& step : routes[j]) {
            job.m_operations.push_back(operation(step.resource, step.family, step.duration));
        }
        job.m_operations[0].m_successorOperations = {1};
    }
    // The second machine has 30 + 20 + 15 = 65 s of processing, more than the 60 s of the horizon,
    // so its bars reach into the part to be shaded.
    scenario.m_schedulingHorizon = base::Interval(base::PointInTime(0), base::PointInTime(60));
    request.m_parameters.m_constructionHeuristicParameters.m_method =
        scheduler::ConstructionHeuristicParameters::Method::ListScheduling;
    request.m_parameters.m_performHillClimbing = false;
    request.m_parameters.m_performSimulatedAnnealing = false;
    return request;
}

// Runs the event loop instead of sleeping, since show, resize and paint events are handled only
// while events are processed. processEvents returns early when nothing is pending, so the loop
// asks again until the time is up.
void waitFor(int a_milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < a_milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

bool isColor(QRgb a_pixel, int a_red, int a_green, int a_blue) {
    return qRed(a_pixel) == a_red && qGreen(a_pixel) == a_green && qBlue(a_pixel) == a_blue;
}

TEST(CalvoraScreenshot, GanttChartShowsBarsHatchingAndHorizon) {
    scheduler::Request const request = makeRequest();
    scheduler::Response const response = scheduler::schedule(request);
    ASSERT_EQ(response.m_type, scheduler::ResponseType::Final);
    ASSERT_FALSE(response.m_setupIntervals.empty());

    drawer::VisualizationConfiguration configuration;  // machines as rows, coloured by job
    MainScene scene(configuration);
    cute::DecorableView view;
    view.setScene(&scene);
    auto& horizon = view.addDecorator<cute::HorizonDecorator>();
    auto& rowLabels = view.addDecorator<cute::RowLabelDecorator>();
    auto& timeline = view.addDecorator<cute::TimelineDecorator>();
    view.addDecorator<cute::ScalableDecorator>();
    view.addDecorator<cute::PannableDecorator>();
    // Only text is antialiased: smoothed edges or hatching lines would give mixed colours, which
    // the exact comparisons in isColor do not match.
    view.setRenderHints(QPainter::TextAntialiasing);
    timeline.hideTimeline(true);  // raw seconds before 946,080,000
    scene.updateScene(request.m_scenario, response, rowLabels, horizon);

    view.resize(1000, 400);
    view.show();
    view.fitScene();
    waitFor(300);
    QImage const image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(image.save("calvoraScreenshot.png"));

    QRect const viewport = view.viewport()->rect();
    std::optional<calvora::test::Bar> job0Bar;
    std::optional<calvora::test::Bar> setupBar;
    for (calvora::test::Bar const& bar : calvora::test::barsOf(scene)) {
        QRect const pixels = view.mapFromScene(bar.rect).boundingRect();
        EXPECT_TRUE(viewport.contains(pixels)) << "bar outside the fitted view";
        if (!job0Bar && bar.toolTip.startsWith("J0")) {
            job0Bar = bar;
        }
        if (!setupBar && bar.brush.style() == Qt::FDiagPattern) {
            setupBar = bar;
        }
    }
    ASSERT_TRUE(job0Bar);
    ASSERT_TRUE(setupBar);

    // The centre of the bar keeps clear of its border. The expected colour is the one the
    // qualitative scale gives for value 0.
    QPoint const job0Centre = view.mapFromScene(job0Bar->rect.center());
    QRgb const job0Pixel = image.pixel(job0Centre);
    EXPECT_TRUE(isColor(job0Pixel, 141, 211, 199))
        << qRed(job0Pixel) << ", " << qGreen(job0Pixel) << ", " << qBlue(job0Pixel);

    // Two pixels come off each side so that the border counts neither as hatching nor as gap. A
    // bar too small for this leaves an empty rectangle; both counts then stay 0 and the checks
    // fail.
    QRect const setupPixels = view.mapFromScene(setupBar->rect).boundingRect().adjusted(2, 2, -2, -2);
    int hatch = 0;
    int other = 0;
    for (int y = setupPixels.top(); y <= setupPixels.bottom(); ++y) {
        for (int x = setupPixels.left(); x <= setupPixels.right(); ++x) {
            (isColor(image.pixel(x, y), 64, 64, 0) ? hatch : other) += 1;
        }
    }
    EXPECT_GT(hatch, 0) << "no hatching in the setup bar";
    EXPECT_GT(other, 0) << "setup bar filled solid";

    // Five pixels to the right of second 60, clear of the horizon's edge. The column must lie
    // inside the image for pixel() to be valid.
    int const beyondHorizon = view.mapFromScene(QPointF(scene.fromPointInTime(base::PointInTime(60)), 0)).x() + 5;
    ASSERT_LT(beyondHorizon, image.width());
    // One shaded pixel is enough, because bars and markers may cover parts of the column.
    int shaded = 0;
    for (int y = 0; y < image.height(); ++y) {
        shaded += isColor(image.pixel(beyondHorizon, y), 200, 200, 200) ? 1 : 0;
    }
    EXPECT_GT(shaded, 0) << "nothing shaded beyond the horizon";
    // Second 30 is halfway through the horizon, so not a single pixel of this column may have the
    // shade's grey.
    int const insideHorizon = view.mapFromScene(QPointF(scene.fromPointInTime(base::PointInTime(30)), 0)).x();
    for (int y = 0; y < image.height(); ++y) {
        EXPECT_FALSE(isColor(image.pixel(insideHorizon, y), 200, 200, 200)) << "shaded inside the horizon at " << y;
    }
}

}  // namespace
