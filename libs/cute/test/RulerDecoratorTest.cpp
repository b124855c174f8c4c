/*
 * Checks the two decorators that draw a graduated header over a view: one labels plain numbers,
 * the other local times with a row of dates above. Each fixture builds a scene and a view, adds
 * the decorator to the view and only then sets the scene. The tests change the scene's offset or
 * the view's transform and read back margins, labels and steps, or grab the viewport and inspect
 * pixels. Pixel positions derive from the current font's height, so no test depends on a
 * particular font.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>

#include "TestSupport.h"
#include "cute/GraduationDecorator.h"
#include "cute/TimelineDecorator.h"

namespace {

using cute::test::isWhite;

using cute::test::TestScene;

// POSIX time zone rule: one hour ahead of UTC, two hours from the last Sunday in March to the last
// Sunday in October. Spelling out the rule avoids a lookup in the system's zone database.
constexpr char const* CENTRAL_EUROPE = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr int JULY_FIRST_UTC = 1782864000;    // 2026-07-01T00:00:00Z
constexpr int JANUARY_FIRST_UTC = 1767225600;  // 2026-01-01T00:00:00Z

// Integer arithmetic with a floor of 16: a font height of 15 gives 18, one of 12 gives 14 and so
// 16.
int headerHeight() { return std::max(16, cute::GraduationDecorator::getFontMetrics().height() * 6 / 5); }

class GraduationDecorator : public ::testing::Test {
protected:
    // m_ruler refers to an object obtained from m_view, so it must stay declared after m_view. The
    // scene is declared first and therefore outlives the view that shows it.
    GraduationDecorator() : m_ruler(m_view.addDecorator<cute::GraduationDecorator>()) {
        cute::test::prepareView(m_view, 400, 200);
        m_view.setScene(&m_scene);
        m_view.setSceneRect(0, 0, 400, 200);
    }

    TestScene m_scene{QRectF(0, 0, 400, 200)};
    cute::DecorableView m_view;
    cute::GraduationDecorator& m_ruler;
};

TEST_F(GraduationDecorator, HeaderAtTheBottomOrTop) {
    int const height = headerHeight();
    EXPECT_EQ(height, m_ruler.getHeaderHeight());
    EXPECT_EQ(QMargins(3, 3, 3, 2 + height + 3), m_ruler.getMargins());
    // With a header height of 18 the band runs from 179 to 197 in a viewport 200 high.
    EXPECT_EQ(200 - height - 2 - 1, m_ruler.getHeaderTop(200));
    EXPECT_EQ(200 - 2 - 1, m_ruler.getHeaderBottom(200));
    m_ruler.setAlignToBottom(false);
    EXPECT_EQ(QMargins(3, 2 + height + 3, 3, 3), m_ruler.getMargins());
    EXPECT_EQ(2, m_ruler.getHeaderTop(200));
}

TEST_F(GraduationDecorator, LabelsAddTheSceneOffset) {
    m_scene.m_offset = 1700000000;
    EXPECT_EQ("1700000005", m_ruler.getLabel(5).toStdString());
    EXPECT_EQ("1700000000", m_ruler.getLabel(0).toStdString());
    // Adding 100 exceeds 2147483647, so the sum has to be formed in a type wider than int.
    m_scene.m_offset = 2147483600;
    EXPECT_EQ("2147483700", m_ruler.getLabel(100).toStdString()) << "beyond int";
    EXPECT_EQ(28u, m_ruler.getLevels().size());
    EXPECT_EQ(2000000000, m_ruler.getLevels().back());
}

TEST_F(GraduationDecorator, StepFromTheFontMetrics) {
    QFontMetrics const& metrics = cute::GraduationDecorator::getFontMetrics();
    int const width = std::max(metrics.boundingRect("3600").width(), metrics.boundingRect("0").width());
    int const nmbLabels = 1000 / (width + metrics.height());
    // Both divisions truncate. A label width of 30 and a font height of 15 allow 1000 / 45 = 22
    // labels, hence 3600 / 22 = 163 units per label.
    int const quantity = 3600 / nmbLabels;
    int const step = m_ruler.getScaleQuantity(QRectF(0, 0, 3600, 10), QRectF(0, 0, 1000, 10));
    EXPECT_GT(step, quantity);
    auto const& levels = m_ruler.getLevels();
    auto const position = std::find(levels.begin(), levels.end(), step);
    ASSERT_NE(levels.end(), position);
    // Together with the check above, this pins the step to the smallest level greater than
    // quantity. The first level has no predecessor, so it is tested before position - 1 is read.
    EXPECT_TRUE(position == levels.begin() || *(position - 1) <= quantity);
}

TEST_F(GraduationDecorator, DrawsDashedLinesAtTheValuesAndAHeaderBand) {
    QImage const image = cute::test::grabViewport(m_view);
    QRectF const exposed(0, 0, 400, 200);
    std::vector<int> const values = m_ruler.getScaleValues(exposed, exposed);
    ASSERT_GE(values.size(), 3u);
    int const headerTop = m_ruler.getHeaderTop(200);
    // The lines are dashed, so a single pixel may fall into a gap; one coloured pixel anywhere in
    // the column counts. The scan ends above the header, whose band would otherwise colour every
    // column.
    auto const columnHasLine = [&image, headerTop](int a_x) {
        for (int y = 0; y < headerTop - 1; ++y) {
            if (!isWhite(image.pixelColor(a_x, y))) {
                return true;
            }
        }
        return false;
    };
    for (int const value : values) {
        // Values can lie on or past the viewport's edges, and the image has no column 400 to read.
        if (value > 0 && value < 400) {
            EXPECT_TRUE(columnHasLine(value)) << value;
            EXPECT_FALSE(columnHasLine(value + 2)) << value + 2;
        }
    }
    // the header band's colour fills its row between the labels
    int banded = 0;
    for (int x = 0; x < 400; ++x) {
        banded += !isWhite(image.pixelColor(x, headerTop + 2)) ? 1 : 0;
    }
    // Leaves room for up to 99 white columns in the row.
    EXPECT_GT(banded, 300);
    EXPECT_TRUE(isWhite(image.pixelColor(1, headerTop - 3)));
}

TEST_F(GraduationDecorator, ZoomedFarOutOnANarrowViewportStaysBounded) {
    m_scene.m_offset = 1700000000;
    m_view.resize(20, 200);
    m_view.resetTransform();
    // At this scale 20 pixels span 2000000 units, so a step of 1 would mean about two million
    // lines. scale() multiplies the current transform, hence the reset before it.
    m_view.scale(0.00001, 1);
    QRectF const pixels(0, 0, 20, 200);
    QRectF const exposed = m_view.mapToScene(pixels.toRect()).boundingRect();
    EXPECT_LE(m_ruler.getScaleValues(exposed, pixels).size(), 3u);
    QElapsedTimer timer;
    timer.start();
    cute::test::grabViewport(m_view);
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(GraduationDecorator, OnePixelPerUnitKeepsStepOne) {
    m_view.resize(20, 200);
    QRectF const pixels(0, 0, 20, 200);
    EXPECT_EQ(1, m_ruler.getScaleQuantity(QRectF(0, 0, 20, 200), pixels));
    // One value more than there are pixel columns.
    EXPECT_EQ(21u, m_ruler.getScaleValues(QRectF(0, 0, 20, 200), pixels).size());
}

class TimelineDecorator : public ::testing::Test {
protected:
    // m_zone is the first member, so it is constructed before the view and the decorator and
    // destroyed after them. The scene spans 172800 seconds, two days.
    TimelineDecorator() : m_timeline(m_view.addDecorator<cute::TimelineDecorator>()) {
        cute::test::prepareView(m_view, 800, 150);
        m_view.setScene(&m_scene);
        m_scene.m_offset = JULY_FIRST_UTC;
    }

    ::testSupport::ScopedTimeZone m_zone{CENTRAL_EUROPE};
    TestScene m_scene{QRectF(0, 0, 172800, 10)};
    cute::DecorableView m_view;
    cute::TimelineDecorator& m_timeline;
};

TEST_F(TimelineDecorator, DateRowAboveTheTimeRowAtTheTop) {
    int const height = headerHeight();
    EXPECT_EQ(QMargins(3, 2 + 2 * height + 3, 3, 3), m_timeline.getMargins());
    // getHeaderTop is the top of the time row, which lies one row height lower while the date row
    // is shown.
    EXPECT_EQ(2 + height, m_timeline.getHeaderTop(150));
    m_timeline.hideTimeline(true);
    EXPECT_EQ(QMargins(3, 2 + height + 3, 3, 3), m_timeline.getMargins());
    EXPECT_EQ(2, m_timeline.getHeaderTop(150));
}

TEST_F(TimelineDecorator, OffsetIsInLocalSecondsOfTheSceneOffset) {
    EXPECT_EQ(JULY_FIRST_UTC + 7200, m_timeline.getOffset()) << "summer time";
    m_scene.m_offset = JANUARY_FIRST_UTC;
    EXPECT_EQ(JANUARY_FIRST_UTC + 3600, m_timeline.getOffset());
    m_timeline.hideTimeline(true);
    // While the timeline is hidden the offset is the scene's own, without the zone's shift.
    EXPECT_EQ(JANUARY_FIRST_UTC, m_timeline.getOffset());
}

TEST_F(TimelineDecorator, LabelsAreLocalTimesOfDay) {
    EXPECT_EQ("02:00:00", m_timeline.getLabel(0).toStdString());
    // x 0 is 02:00:00 local time, so 10:34:56 later is 12:34:56. The next check goes back 2:01:00
    // and crosses midnight into the previous day.
    EXPECT_EQ("12:34:56", m_timeline.getLabel(10 * 3600 + 34 * 60 + 56).toStdString());
    EXPECT_EQ("23:59:00", m_timeline.getLabel(-7200 - 60).toStdString());
    EXPECT_EQ(3600, m_timeline.getLevels()[8]);
    EXPECT_EQ(7776000, m_timeline.getLevels().back());

    // Offset 0 is 01:00:00 local time, so one minute earlier is still a positive local second
    // although the UTC value is negative.
    m_scene.m_offset = 0;
    EXPECT_EQ("00:59:00", m_timeline.getLabel(-60).toStdString()) << "left of a chart starting at 0";
}

TEST_F(TimelineDecorator, HiddenShowsPlainNumbersAndTheGraduationSteps) {
    m_timeline.hideTimeline(true);
    EXPECT_EQ(std::to_string(JULY_FIRST_UTC + 90), m_timeline.getLabel(90).toStdString());
    EXPECT_EQ(28u, m_timeline.getLevels().size());
    m_timeline.hideTimeline(false);
    EXPECT_EQ("02:01:30", m_timeline.getLabel(90).toStdString());
}

TEST_F(TimelineDecorator, DateRowSeparatesAtLocalMidnight) {
    // x 0 is local midnight: two days on 800 pixels
    m_scene.m_offset = JULY_FIRST_UTC - 7200;
    m_view.resetTransform();
    // One pixel covers 216 seconds, which puts noon at column 200 and the next midnight at 400.
    m_view.scale(800.0 / 172800, 1);
    m_view.setSceneRect(0, 0, 172800, 150);
    m_view.centerOn(86400, 75);
    QImage const image = cute::test::grabViewport(m_view);

    int const height = headerHeight();
    // The middle of the date row; the time row's middle is one row height further down.
    int const dateRow = 2 + height / 2;
    QColor const line = m_timeline.getHeaderLineColor();
    int const midnight = m_view.mapFromScene(QPointF(86400, 0)).x();
    int const noon = m_view.mapFromScene(QPointF(43200, 0)).x();
    ASSERT_NEAR(400, midnight, 1);
    EXPECT_EQ(line.rgb(), image.pixel(midnight, dateRow));
    EXPECT_NE(line.rgb(), image.pixel(noon, dateRow));
    EXPECT_NE(line.rgb(), image.pixel(midnight, 2 + height + height / 2)) << "no separator in the time row";
    // a date text is centred at noon
    int dark = 0;
    for (int x = noon - 30; x <= noon + 30; ++x) {
        for (int y = 2; y < 2 + height; ++y) {
            dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        }
    }
    // A date text leaves many dark pixels in the 61 columns around noon; the threshold keeps a few
    // stray ones from passing.
    EXPECT_GT(dark, 20);
}

TEST_F(TimelineDecorator, EpochOffsetsNearTheEndOfIntPaint) {
    // Only 83647 seconds remain up to the largest int, while 800 pixels at this scale span
    // 80000000 units, so most values on screen have labels beyond int.
    m_scene.m_offset = 2147400000;
    m_view.resetTransform();
    m_view.scale(0.00001, 1);
    QElapsedTimer timer;
    timer.start();
    QImage const image = cute::test::grabViewport(m_view);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(image.isNull());
}

}  // namespace
