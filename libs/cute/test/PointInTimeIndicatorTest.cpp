/*
 * Checks the shape, outline and painting of a small marker at different vertical scales. Polygon
 * and pen follow the scale met while painting, so each test grabs the viewport or renders the
 * scene before it reads them. The marker grows in steps, with changes at scales 4 and 20, and
 * vanishes below 1, while horizontal zoom leaves it alone.
 */
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QPainter>

#include "TestSupport.h"
#include "cute/PointInTimeIndicator.h"

namespace {

using Style = cute::PointInTimeIndicator::Style;

// A style and vertical scale with the polygon expected for them. The order of the points matters,
// because polygons are compared point by point.
struct PolygonCase {
    char const* name;
    Style style;
    double scale;
    std::vector<QPointF> points;
};

void PrintTo(PolygonCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class PointInTimeIndicator : public ::testing::Test {
protected:
    PointInTimeIndicator() {
        cute::test::prepareView(m_view, 200, 200);
        m_view.setScene(&m_scene);
        m_view.setSceneRect(-10, -10, 20, 20);
    }

    // The scene takes ownership in addItem, so the returned pointer must not be deleted and is
    // valid as long as the scene keeps the item.
    cute::PointInTimeIndicator* add(Style a_style) {
        auto* const indicator = new cute::PointInTimeIndicator(a_style, QColor(0, 0, 255));
        m_scene.addItem(indicator);
        return indicator;
    }

    // Pixels of the indicator's fill colour.
    int nmbBluePixels() {
        QImage const image = cute::test::grabViewport(m_view);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Only exact matches count; pixels blended with the outline or background are left
                // out.
                count += image.pixelColor(x, y) == QColor(0, 0, 255) ? 1 : 0;
            }
        }
        return count;
    }

    QGraphicsScene m_scene;
    cute::DecorableView m_view;
};

class PointInTimeIndicatorPolygon : public PointInTimeIndicator, public ::testing::WithParamInterface<PolygonCase> {};

TEST_P(PointInTimeIndicatorPolygon, AtTheVerticalScale) {
    cute::PointInTimeIndicator* const indicator = add(GetParam().style);
    // Scales vertically only, since the size of the marker depends on that direction.
    m_view.scale(1, GetParam().scale);
    cute::test::grabViewport(m_view);
    EXPECT_EQ(QPolygonF(QVector<QPointF>(GetParam().points.begin(), GetParam().points.end())), indicator->polygon());
}

// The scales sit on and just below the limits: 3.9 still gives the small shape and 4 the middle
// one, 19.99 the middle one and 20 the large one. A style outside the enumeration yields three
// points at the origin.
INSTANTIATE_TEST_SUITE_P(
    PointInTimeIndicator, PointInTimeIndicatorPolygon,
    ::testing::Values(
        PolygonCase{"PointingRightSmall", Style::PointingRight, 1, {{-1, 0}, {-2, 1}, {-2, -1}}},
        PolygonCase{"PointingRightMiddle", Style::PointingRight, 4, {{-1, 0}, {-4, 3}, {-4, -3}}},
        PolygonCase{"PointingRightLarge", Style::PointingRight, 20, {{-1, 0}, {-7, 6}, {-7, -6}}},
        PolygonCase{"PointingLeftSmall", Style::PointingLeft, 3.9, {{1, 0}, {2, 1}, {2, -1}}},
        PolygonCase{"PointingLeftLarge", Style::PointingLeft, 25, {{1, 0}, {7, 6}, {7, -6}}},
        PolygonCase{"WedgeRightSmall", Style::WedgeRight, 1, {{1, 0}, {3, 0}, {1, -2}}},
        PolygonCase{"WedgeRightLarge", Style::WedgeRight, 20, {{1, 0}, {10, 0}, {1, -10}}},
        PolygonCase{"WedgeLeftMiddle", Style::WedgeLeft, 4, {{-1, 0}, {-7, 0}, {-1, -5}}},
        PolygonCase{"WedgeLeftLarge", Style::WedgeLeft, 19.99, {{-1, 0}, {-7, 0}, {-1, -5}}},
        PolygonCase{"PointingDownMiddle", Style::PointingDown, 4, {{4, -4}, {0, -1}, {-4, -4}}},
        PolygonCase{"PointingDownSmall", Style::PointingDown, 1, {{2, -2}, {0, -1}, {-2, -2}}},
        PolygonCase{"UnknownStyle", static_cast<Style>(7), 4, {{0, 0}, {0, 0}, {0, 0}}}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

TEST_F(PointInTimeIndicator, BelowScaleOneNothingIsPainted) {
    cute::PointInTimeIndicator* const indicator = add(Style::PointingRight);
    m_view.scale(1, 0.5);
    EXPECT_EQ(0, nmbBluePixels());
    EXPECT_TRUE(indicator->polygon().isEmpty());
    // Multiplies the scale already set: 0.5 * 8 = 4.
    m_view.scale(1, 8);  // the middle size shows its fill inside the outline
    EXPECT_GT(nmbBluePixels(), 0);
}

TEST_F(PointInTimeIndicator, OutlineDarkGreyOnlyWhenLarge) {
    cute::PointInTimeIndicator* const indicator = add(Style::PointingLeft);
    m_view.scale(1, 4);
    cute::test::grabViewport(m_view);
    EXPECT_EQ(QColor(Qt::black), indicator->pen().color());
    // 4 * 5 = 20, the first scale with the large shape.
    m_view.scale(1, 5);
    cute::test::grabViewport(m_view);
    EXPECT_EQ(QColor(Qt::darkGray), indicator->pen().color());
    EXPECT_EQ(Qt::SquareCap, indicator->pen().capStyle());
    EXPECT_EQ(Qt::BevelJoin, indicator->pen().joinStyle());
    EXPECT_TRUE(indicator->flags() & QGraphicsItem::ItemIgnoresTransformations);
}

TEST_F(PointInTimeIndicator, HorizontalZoomKeepsTheSize) {
    add(Style::PointingDown);
    m_view.scale(1, 20);
    int const before = nmbBluePixels();
    // The item ignores view transformations, so stretching the view 50 times must not change the
    // number of filled pixels.
    m_view.scale(50, 1);
    EXPECT_EQ(before, nmbBluePixels());
}

TEST_F(PointInTimeIndicator, WithoutAViewPaintsAsAtScaleOne) {
    QGraphicsScene scene(-10, -10, 20, 20);
    auto* const indicator = new cute::PointInTimeIndicator(Style::PointingRight, Qt::blue);
    scene.addItem(indicator);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Painted straight from the scene, so there is no view to take a scale from; the result equals
    // the PointingRightSmall case.
    scene.render(&painter);
    painter.end();
    EXPECT_EQ(QPolygonF({QPointF(-1, 0), QPointF(-2, 1), QPointF(-2, -1)}), indicator->polygon());
}

}  // namespace
