/*
 * Checks the decorators that zoom, fit, pan and shade, each attached to a real view and driven by
 * simulated keys, wheel steps, drags and resizes or by direct calls. Results are read back from
 * the view as scale factors, scene rect, scroll bar values and cursor, or as pixels of the grabbed
 * viewport. Zooming and fitting share a scene with bounds of 100 by 10 in a 500 by 300 view, so a
 * full fit gives scales of 5 and 30. The panning fixture extends that one and fits first, while
 * the horizon fixture has a scene of its own.
 */
#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QScrollBar>
#include <QTest>

#include "TestSupport.h"
#include "cute/HorizonDecorator.h"
#include "cute/PannableDecorator.h"
#include "cute/ScalableDecorator.h"

namespace {

using cute::test::TestScene;

class ScalableDecorator : public ::testing::Test {
protected:
    // The scene is not set here, because one test needs a view that has none yet; the others set
    // it themselves.
    ScalableDecorator() : m_zoom(m_view.addDecorator<cute::ScalableDecorator>()) {
        cute::test::prepareView(m_view, 500, 300);
        m_scene.addRect(QRectF(0, 0, 100, 10));
    }

    TestScene m_scene{QRectF(0, 0, 100, 10)};
    cute::DecorableView m_view;
    // Bound to a decorator created through m_view, so it has to be declared after it.
    cute::ScalableDecorator& m_zoom;
};

TEST_F(ScalableDecorator, ThreePlusKeysMultiplyBothScales) {
    m_view.setScene(&m_scene);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&m_view, Qt::Key_Plus);
    }
    // 1.2 * 1.2 * 1.2 = 1.728, with a tolerance for the rounding of repeated multiplication.
    EXPECT_NEAR(1.728, m_view.getScaleX(), 1e-12);
    EXPECT_NEAR(1.728, m_view.getScaleY(), 1e-12);
}

TEST_F(ScalableDecorator, KeysStopAtTheBounds) {
    m_view.setScene(&m_scene);
    // Sets the scale rather than multiplying it. A step of 1.2 from 1999 would give 2398.8, which
    // is cut to the upper bound of 2000.
    m_zoom.scaleX(1999);
    QTest::keyClick(&m_view, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(2000, m_view.getScaleX());

    m_zoom.scaleY(0.011);
    QTest::keyClick(&m_view, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(0.01, m_view.getScaleY());

    // The horizontal scale may go far lower than the vertical one: 0.00001 against 0.01.
    m_zoom.scaleX(0.000011);
    QTest::keyClick(&m_view, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(0.00001, m_view.getScaleX());

    // A key without a zoom meaning leaves the scale as it is.
    QTest::keyClick(&m_view, Qt::Key_A);
    EXPECT_DOUBLE_EQ(0.00001, m_view.getScaleX());
}

// One wheel event and the scales expected after it, starting from 1 in both directions.
struct WheelCase {
    char const* name;
    QPoint angleDelta;
    Qt::KeyboardModifiers modifiers;
    double scaleX;
    double scaleY;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is reported by its name
// and not as raw bytes.
void PrintTo(WheelCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// A separate class, because GoogleTest wants one fixture class per suite and the plain tests of
// the base take no parameter.
class ScalableDecoratorWheel : public ScalableDecorator, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(ScalableDecoratorWheel, ChangesTheScalesOfTheModifiers) {
    m_view.setScene(&m_scene);
    cute::test::sendWheel(m_view, GetParam().angleDelta, GetParam().modifiers);
    EXPECT_DOUBLE_EQ(GetParam().scaleX, m_view.getScaleX());
    EXPECT_DOUBLE_EQ(GetParam().scaleY, m_view.getScaleY());
}

// Control selects the horizontal scale, Alt the vertical one, and both or neither change the two
// together. The last case sends 15, an eighth of 120, and still expects the full factor 1.2, so
// the step does not shrink with the delta. The lambda turns each name into a test name, so names
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ScalableDecorator, ScalableDecoratorWheel,
    ::testing::Values(WheelCase{"ForwardZoomsIn", QPoint(0, 120), Qt::NoModifier, 1.2, 1.2},
                      WheelCase{"BackwardZoomsOut", QPoint(0, -120), Qt::NoModifier, 1 / 1.2, 1 / 1.2},
                      WheelCase{"ControlHorizontalOnly", QPoint(0, 120), Qt::ControlModifier, 1.2, 1},
                      WheelCase{"AltVerticalOnly", QPoint(0, 120), Qt::AltModifier, 1, 1.2},
                      // X11 turns Alt with the wheel into a horizontal delta
                      WheelCase{"AltHorizontalDelta", QPoint(120, 0), Qt::AltModifier, 1, 1.2},
                      WheelCase{"AltHorizontalDeltaOut", QPoint(-120, 0), Qt::AltModifier, 1, 1 / 1.2},
                      WheelCase{"ControlAndAltBoth", QPoint(0, -120), Qt::ControlModifier | Qt::AltModifier,
                                1 / 1.2, 1 / 1.2},
                      WheelCase{"HighResolutionStepIsOneStep", QPoint(0, 15), Qt::NoModifier, 1.2, 1.2}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

TEST_F(ScalableDecorator, WheelGrowsTheSceneRectToTheVisibleArea) {
    m_view.setScene(&m_scene);
    // Zooming out to 1 / 1.2 makes about 600 by 360 scene units visible, far more than this rect,
    // so it has to grow.
    m_view.setSceneRect(0, 0, 100, 10);
    cute::test::sendWheel(m_view, QPoint(0, -120), Qt::NoModifier);
    QRectF const visible = m_view.mapToScene(m_view.viewport()->rect()).boundingRect();
    EXPECT_TRUE(m_view.sceneRect().contains(visible));
}

TEST_F(ScalableDecorator, FitFillsTheViewportAndCentres) {
    m_view.setScene(&m_scene);
    m_view.fitScene();
    // 500 / 100 = 5 and 300 / 10 = 30; the two scales are independent and the aspect ratio is not
    // kept.
    EXPECT_DOUBLE_EQ(5, m_view.getScaleX());
    EXPECT_DOUBLE_EQ(30, m_view.getScaleY());
    // The bounds widened by twice their size on each side: x from -200 to 300, y from -20 to 30.
    EXPECT_EQ(QRectF(-200, -20, 500, 50), m_view.sceneRect());
    QPointF const topLeft = m_view.mapFromScene(QPointF(0, 0));
    // One pixel of tolerance, as scroll positions and mapped points are whole pixels.
    EXPECT_NEAR(0, topLeft.x(), 1);
    EXPECT_NEAR(0, topLeft.y(), 1);
}

// Reports fixed margins, as a ruler or label column would.
class MarginDecorator : public cute::ViewDecorator {
public:
    explicit MarginDecorator(cute::DecorableView& a_view) : ViewDecorator(a_view) {}
    QMargins getMargins() const override { return QMargins(50, 20, 0, 30); }
};

TEST_F(ScalableDecorator, FitKeepsTheContentOutOfTheMargins) {
    m_view.addDecorator<MarginDecorator>();
    m_view.setScene(&m_scene);
    m_view.fitScene();
    // The margins leave 500 - 50 = 450 by 300 - 20 - 30 = 250 pixels, hence 450 / 100 = 4.5 and
    // 250 / 10 = 25. The content then runs from (50, 20) to (500, 270), as checked below.
    EXPECT_DOUBLE_EQ(4.5, m_view.getScaleX());
    EXPECT_DOUBLE_EQ(25, m_view.getScaleY());
    QPointF const topLeft = m_view.mapFromScene(QPointF(0, 0));
    QPointF const bottomRight = m_view.mapFromScene(QPointF(100, 10));
    EXPECT_NEAR(50, topLeft.x(), 1);
    EXPECT_NEAR(20, topLeft.y(), 1);
    EXPECT_NEAR(500, bottomRight.x(), 1);
    EXPECT_NEAR(270, bottomRight.y(), 1);
}

TEST_F(ScalableDecorator, ResizesRefitUntilAWheelStep) {
    m_view.setScene(&m_scene);
    m_view.show();
    // Fits without an explicit fitScene(), so refitting is on from the start: 1000 / 100 = 10.
    m_view.resize(1000, 300);
    EXPECT_DOUBLE_EQ(10, m_view.getScaleX());

    cute::test::sendWheel(m_view, QPoint(0, 120), Qt::NoModifier);
    double const zoomed = m_view.getScaleX();
    // After the wheel step the user's zoom wins; a refit would have brought the scale back to 5.
    m_view.resize(500, 600);
    EXPECT_DOUBLE_EQ(zoomed, m_view.getScaleX());

    // An explicit fit turns refitting on again, so the next resize gives 200 / 100 = 2 and 600 /
    // 10 = 60.
    m_view.fitScene();
    m_view.resize(200, 600);
    EXPECT_DOUBLE_EQ(2, m_view.getScaleX());
    EXPECT_DOUBLE_EQ(60, m_view.getScaleY());
}

TEST_F(ScalableDecorator, EmptyBoundsOrNoSceneLeaveTheViewAlone) {
    m_view.show();
    m_view.resize(600, 300);  // before any scene
    m_view.fitScene();
    EXPECT_DOUBLE_EQ(1, m_view.getScaleX());

    // the chart's start-up state: nothing to fit yet
    m_scene.m_bounds = QRectF();
    m_view.setScene(&m_scene);
    m_view.fitScene();
    m_view.resize(700, 300);
    EXPECT_DOUBLE_EQ(1, m_view.getScaleX());
    EXPECT_DOUBLE_EQ(1, m_view.getScaleY());
    // Has a width but no height, so a vertical scale would need a division by zero.
    m_scene.m_bounds = QRectF(0, 0, 100, 0);
    m_view.fitScene();
    EXPECT_DOUBLE_EQ(1, m_view.getScaleY());

    // once there is content the next resize fits it
    m_scene.m_bounds = QRectF(0, 0, 100, 10);
    // The fits that found nothing have not used up the automatic one: 500 / 100 = 5.
    m_view.resize(500, 300);
    EXPECT_DOUBLE_EQ(5, m_view.getScaleX());
}

// A scroll while the chart is still empty (the view moving its own scroll bars
// when first shown) must not keep the first content from being fitted.
TEST_F(ScalableDecorator, AFitOfNothingStillLetsTheFirstContentBeFitted) {
    m_scene.m_bounds = QRectF();
    m_view.setScene(&m_scene);
    m_view.show();
    m_view.resize(500, 300);
    // Stands in for the scroll. The empty fit that follows must leave automatic fitting on, or the
    // fitSceneIfAppropriate() below would do nothing.
    m_view.notifyAboutTransformation();
    m_view.fitScene();
    m_scene.m_bounds = QRectF(0, 0, 100, 10);
    m_view.fitSceneIfAppropriate();
    EXPECT_DOUBLE_EQ(5, m_view.getScaleX());
    EXPECT_DOUBLE_EQ(30, m_view.getScaleY());
}

class PannableDecorator : public ScalableDecorator {
protected:
    PannableDecorator() {
        m_view.addDecorator<cute::PannableDecorator>();
        m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_view.setScene(&m_scene);
        m_view.show();
        // Comes last because the fit makes the scene rect larger than the visible area, which
        // gives the scroll bars room to pan.
        m_view.fitScene();
    }

    // Sends a press and a single move but no release, so that a test can look at the state while
    // the button is still held.
    void drag(Qt::MouseButton a_button, QPoint a_from, QPoint a_to) {
        QTest::mousePress(m_view.viewport(), a_button, Qt::NoModifier, a_from);
        QMouseEvent move(QEvent::MouseMove, a_to, m_view.viewport()->mapToGlobal(a_to), Qt::NoButton, a_button,
                         Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &move);
    }

    QPoint scrollPosition() const {
        return QPoint(m_view.horizontalScrollBar()->value(), m_view.verticalScrollBar()->value());
    }
};

TEST_F(PannableDecorator, LeftDragMovesTheContent) {
    QPoint const before = scrollPosition();
    drag(Qt::LeftButton, QPoint(200, 150), QPoint(230, 140));
    // The content follows the pointer: 30 pixels to the right lowers the horizontal value by 30,
    // 10 pixels up raises the vertical one by 10.
    EXPECT_EQ(before + QPoint(-30, 10), scrollPosition());
    EXPECT_EQ(Qt::ClosedHandCursor, m_view.cursor().shape());
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(230, 140));
    EXPECT_EQ(Qt::ArrowCursor, m_view.cursor().shape());
}

TEST_F(PannableDecorator, RightDragDoesNotPan) {
    QPoint const before = scrollPosition();
    drag(Qt::RightButton, QPoint(200, 150), QPoint(230, 140));
    EXPECT_EQ(before, scrollPosition());
    EXPECT_EQ(Qt::ArrowCursor, m_view.cursor().shape());
}

TEST_F(PannableDecorator, ClickWithoutMovementKeepsTheCursor) {
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    // Tests whether a cursor was set explicitly, since the shape alone would read as an arrow
    // either way.
    EXPECT_FALSE(m_view.testAttribute(Qt::WA_SetCursor));
}

TEST_F(PannableDecorator, PressOnASelectableItemDoesNotPan) {
    auto* const item = m_scene.addRect(QRectF(40, 2, 20, 6));
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    QPoint const before = scrollPosition();
    // Scene point (50, 5) is the centre of the item, so the press surely hits it.
    QPoint const onItem = m_view.mapFromScene(QPointF(50, 5));
    drag(Qt::LeftButton, onItem, onItem + QPoint(30, 0));
    EXPECT_EQ(before, scrollPosition());
}

class HorizonDecorator : public ::testing::Test {
protected:
    HorizonDecorator() : m_horizon(m_view.addDecorator<cute::HorizonDecorator>()) {
        cute::test::prepareView(m_view, 400, 100);
        m_view.setScene(&m_scene);
        // As large as the view, so one scene unit is one pixel and horizon values can be read as
        // columns.
        m_view.setSceneRect(0, 0, 400, 100);
    }

    // Grey columns of the viewport's middle row.
    std::string shading() {
        QImage const image = cute::test::grabViewport(m_view);
        std::string result;
        // Samples columns 0, 20, ... 380 and so gives 20 characters for a 400 pixel wide viewport.
        for (int x = 0; x < image.width(); x += 20) {
            result += image.pixelColor(x, 50) == QColor(200, 200, 200) ? '#' : '.';
        }
        return result;
    }

    QGraphicsScene m_scene;
    cute::DecorableView m_view;
    cute::HorizonDecorator& m_horizon;
};

TEST_F(HorizonDecorator, ShadesOutsideTheHorizonOnly) {
    m_horizon.setHorizon(100, 300);
    // Columns 0 to 80 lie before the horizon, 100 to 280 inside and 300 to 380 from its end on: 5,
    // 10 and 5 characters.
    EXPECT_EQ("#####..........#####", shading());
    QImage const image = cute::test::grabViewport(m_view);
    // Narrows the edges down to a pixel on either side, in the top and bottom rows, leaving out
    // columns 100 and 300 themselves.
    EXPECT_EQ(QColor(200, 200, 200), image.pixelColor(99, 0));
    EXPECT_NE(QColor(200, 200, 200), image.pixelColor(101, 99));
    EXPECT_NE(QColor(200, 200, 200), image.pixelColor(299, 99));
    EXPECT_EQ(QColor(200, 200, 200), image.pixelColor(301, 0));
}

TEST_F(HorizonDecorator, HorizonOutsideTheExposedArea) {
    m_horizon.setHorizon(-300, -100);
    EXPECT_EQ("####################", shading()) << "ends before";
    m_horizon.setHorizon(500, 600);
    EXPECT_EQ("####################", shading()) << "begins after";
    m_horizon.setHorizon(-100, 500);
    EXPECT_EQ("....................", shading()) << "covers all";
}

TEST_F(HorizonDecorator, EmptyOrDisabledHorizonDrawsNothing) {
    EXPECT_EQ("....................", shading()) << "after construction";
    // An empty horizon means no shading at all, not a fully shaded view.
    m_horizon.setHorizon(0, 0);
    EXPECT_EQ("....................", shading());
    m_horizon.setHorizon(100, 300);
    m_horizon.disable();
    EXPECT_EQ("....................", shading());
}

}  // namespace
