/*
 * Tests the bar chart's searches by area and by point against plain loops over its bars, and the
 * tool tips of its item in a real view. makeChart supplies random but seeded charts, while small
 * charts built by hand pin down single cases with known bar indices. Charts are filled row by row
 * and finished before they are searched.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "cute/BarChart.h"
#include "cute/BarChartItem.h"

namespace {

// Rows of bars at random places, some stacked over others, one bar in three
// without a tool tip; row r spans y r*10 .. r*10+8.
cute::BarChart makeChart(unsigned a_rows, unsigned a_barsPerRow, unsigned a_seed) {
    // A fixed seed repeats the number sequence. The order in which the QRectF arguments below draw
    // from it is up to the compiler, so tests should compare with an oracle and not with fixed
    // coordinates.
    std::mt19937 random(a_seed);
    std::uniform_real_distribution<double> left(0, 1000);
    std::uniform_real_distribution<double> width(0, 200);
    std::uniform_real_distribution<double> top(0, 6);
    cute::BarChart chart;
    unsigned const style = chart.addStyle(QPen(Qt::black), QBrush(Qt::red));
    for (unsigned r = 0; r < a_rows; ++r) {
        chart.addRow();
        for (unsigned k = 0; k < a_barsPerRow; ++k) {
            // Offsets up to 6 plus the bar height of 2 keep a row within 8 of its 10 units, which
            // leaves a gap before the next row.
            double const y = r * 10.0 + top(random);
            chart.addBar(QRectF(left(random), y, width(random), 2), style,
                         k % 3 == 2 ? std::string() : "bar " + std::to_string(r) + "/" + std::to_string(k));
        }
    }
    chart.finish();
    return chart;
}

// Every bar that meets the area, in painting order, as the oracle.
std::vector<std::size_t> allBarsIn(cute::BarChart const& a_chart, QRectF const& a_area) {
    std::vector<std::size_t> result;
    for (std::size_t k = 0; k < a_chart.getNmbBars(); ++k) {
        QRectF const& bar = a_chart.getRectangle(k);
        // Touching edges count as meeting. The comparison expects a normalized area, with left not
        // above right and top not above bottom.
        if (bar.right() >= a_area.left() && bar.left() <= a_area.right() && bar.bottom() >= a_area.top() &&
            bar.top() <= a_area.bottom()) {
            result.push_back(k);
        }
    }
    return result;
}

TEST(CuteBarChart, FindsTheBarsOfAnAreaInPaintingOrder) {
    cute::BarChart const chart = makeChart(12, 40, 7);
    std::mt19937 random(11);
    // The ranges reach past the bars, which lie within x 0 to 1200 and y 0 to 118, so areas partly
    // or wholly outside occur as well.
    std::uniform_real_distribution<double> x(-100, 1300);
    std::uniform_real_distribution<double> y(-10, 130);
    std::vector<std::size_t> found;
    for (int trial = 0; trial < 500; ++trial) {
        double const x1 = x(random);
        double const x2 = x(random);
        double const y1 = y(random);
        double const y2 = y(random);
        // The corners come in random order, and without normalizing, width or height could be
        // negative.
        QRectF const area = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
        // The same vector serves all trials, so findBars has to replace what the previous one left
        // in it.
        chart.findBars(area, found);
        std::vector<std::size_t> expected = allBarsIn(chart, area);
        // Rows wholly in the area may be handed over whole.
        std::vector<std::size_t> meeting;
        for (std::size_t const bar : found) {
            QRectF const& r = chart.getRectangle(bar);
            if (r.right() >= area.left() && r.left() <= area.right() && r.bottom() >= area.top() &&
                r.top() <= area.bottom()) {
                meeting.push_back(bar);
            }
        }
        // Order is checked on the full result, including extra bars that miss the area; the next
        // check tolerates such extras but no missing bar.
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << trial;
        EXPECT_EQ(meeting, expected) << trial;
    }
}

TEST(CuteBarChart, FindsTheTopmostBarWithAToolTipAtAPoint) {
    cute::BarChart chart;
    unsigned const style = chart.addStyle(QPen(), QBrush());
    chart.addRow();
    chart.addBar(QRectF(0, 0, 100, 10), style, "long");
    chart.addBar(QRectF(40, 0, 10, 10), style, "short");
    chart.addBar(QRectF(40, 0, 10, 10), style, "");  // an overlay without tool tip
    chart.addRow();
    chart.addBar(QRectF(0, 20, 5, 10), style, "second row");
    chart.finish();

    // Indices follow the order of adding: at (45, 5) bar 2 lies on top but has no tool tip, so bar
    // 1 is found, and at (70, 5) only bar 0 is there.
    EXPECT_EQ(chart.findBarAt(QPointF(45, 5)), 1u);
    EXPECT_EQ(chart.findBarAt(QPointF(70, 5)), 0u);
    EXPECT_EQ(chart.findBarAt(QPointF(100, 10)), 0u) << "the edges belong to the bar";
    EXPECT_EQ(chart.findBarAt(QPointF(3, 25)), 3u);
    EXPECT_EQ(chart.findBarAt(QPointF(3, 15)), cute::BarChart::NO_BAR) << "between the rows";
    EXPECT_EQ(chart.findBarAt(QPointF(101, 5)), cute::BarChart::NO_BAR);
    EXPECT_EQ(chart.getToolTip(3), "second row");

    cute::BarChart const random = makeChart(5, 30, 3);
    for (double x = -5; x < 1210; x += 7.5) {
        for (double y = -1; y < 50; y += 0.75) {
            std::size_t expected = cute::BarChart::NO_BAR;
            for (std::size_t k = 0; k < random.getNmbBars(); ++k) {
                if (random.getRectangle(k).contains(QPointF(x, y)) && !random.getToolTip(k).isEmpty()) {
                    // No break here: later bars are painted over earlier ones, so the last match
                    // is the topmost.
                    expected = k;
                }
            }
            // ASSERT ends the test at the first mismatch; the grid has about 11000 points that
            // could otherwise each report one.
            ASSERT_EQ(random.findBarAt(QPointF(x, y)), expected) << x << ", " << y;
        }
    }
}

TEST(CuteBarChart, TheToolTipIsTheOneOfTheBarUnderTheMouse) {
    cute::BarChart chart;
    unsigned const style = chart.addStyle(QPen(), QBrush(Qt::green));
    chart.addRow();
    chart.addBar(QRectF(0, 0, 50, 10), style, "left");
    chart.addBar(QRectF(50, 0, 50, 10), style, "right");
    chart.finish();
    QGraphicsScene scene;
    // The scene takes ownership of the item, and the item shares the chart, which is const from
    // here on.
    scene.addItem(new cute::BarChartItem(std::make_shared<cute::BarChart const>(std::move(chart))));
    QGraphicsView view(&scene);
    view.setSceneRect(0, 0, 100, 10);
    // At double scale the two probed points, 50 scene units apart, lie 100 pixels apart, each in
    // the middle of its bar.
    view.setTransform(QTransform::fromScale(2, 2));
    view.resize(300, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    for (auto const& [sceneX, expected] : {std::pair{25.0, "left"}, std::pair{75.0, "right"}}) {
        QPoint const pixel = view.mapFromScene(QPointF(sceneX, 5));
        QTest::mouseMove(view.viewport(), pixel);
        // Sending the help event directly avoids waiting for the delay after which Qt would raise
        // it for a resting mouse.
        QHelpEvent help(QEvent::ToolTip, pixel, view.viewport()->mapToGlobal(pixel));
        QCoreApplication::sendEvent(view.viewport(), &help);
        EXPECT_EQ(QToolTip::text().toStdString(), expected);
    }
    // The tool tip is global to the application and would otherwise still be showing after this
    // test.
    QToolTip::hideText();
}

}  // namespace
