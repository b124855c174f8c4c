/*
 * Checks how a view passes its calls and Qt events on to a list of decorators. The fixture
 * attaches two recording decorators, a and b, that write to one shared journal; a test drives the
 * view and then compares the journal, whole or filtered by operation, with the expected order.
 * Further tests cover how margins are merged, where the bounding rect comes from and that a scroll
 * bar drag is reported. The journal collects entries from set-up on, so tests that show the view
 * clear it, filter it or reset their counters before they compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "TestSupport.h"
#include "cute/DecorableView.h"

namespace {

using cute::ViewDecorator;

// Writes "<name>:<operation>" into a shared journal for every call.
class RecordingDecorator : public ViewDecorator {
public:
    explicit RecordingDecorator(cute::DecorableView& a_view) : ViewDecorator(a_view) {}

    void drawForeground(QPainter*, QRectF const&) override { record("foreground"); }
    void drawBackground(QPainter*, QRectF const&) override { record("background"); }
    void resizeEvent(QResizeEvent*) override { record("resize"); }
    void mousePressEvent(QMouseEvent*) override { record("press"); }
    void mouseMoveEvent(QMouseEvent*) override { record("move"); }
    void mouseReleaseEvent(QMouseEvent*) override { record("release"); }
    void wheelEvent(QWheelEvent*) override { record("wheel"); }
    void keyPressEvent(QKeyEvent*) override { record("key"); }
    QMargins getMargins() const override { return m_margins; }
    void fitScene() override { record("fit"); }
    void fitSceneIfAppropriate() override { record("fitIfAppropriate"); }
    void notifyAboutChangedScale() override { record("scale"); }
    // Counts as well as records, so the drag test can compare plain numbers and reset them without
    // touching the journal.
    void notifyAboutTransformation() override {
        ++m_nmbTransformations;
        record("transformation");
    }

    // Does nothing while the journal is null. The view creates the decorator inside addDecorator,
    // before the fixture can assign name and journal, so a call arriving in between must not
    // dereference the pointer.
    void record(char const* a_operation) {
        if (m_journal != nullptr) {
            m_journal->push_back(m_name + ":" + a_operation);
        }
    }

    std::string m_name;
    // Not owned; points at the journal member of the fixture, which both decorators share so that
    // their relative order can be seen.
    std::vector<std::string>* m_journal = nullptr;
    QMargins m_margins;
    int m_nmbTransformations = 0;
};

// Has the same name as the class under test, which is why that one is written as
// cute::DecorableView throughout.
class DecorableView : public ::testing::Test {
protected:
    DecorableView() {
        cute::test::prepareView(m_view, 400, 300);
        m_view.setScene(&m_scene);
        // Adds a before b, so list order shows up as a before b in the expected strings. Preparing
        // the view and setting the scene come first and therefore leave no entries.
        for (char const* name : {"a", "b"}) {
            RecordingDecorator& decorator = m_view.addDecorator<RecordingDecorator>();
            decorator.m_name = name;
            decorator.m_journal = &m_journal;
            m_decorators.push_back(&decorator);
        }
    }

    // The journal entries of one operation, in call order.
    std::vector<std::string> calls(std::string const& a_operation) const {
        std::vector<std::string> result;
        for (std::string const& entry : m_journal) {
            // Compares the whole text after the colon, so "a:fitIfAppropriate" is not taken for
            // "fit".
            if (entry.substr(entry.find(':') + 1) == a_operation) {
                result.push_back(entry);
            }
        }
        return result;
    }

    void pressAt(QPoint a_position, Qt::MouseButton a_button = Qt::LeftButton) {
        // Mouse input goes to the viewport, because a scroll area receives its mouse events
        // through that child widget.
        QTest::mousePress(m_view.viewport(), a_button, Qt::NoModifier, a_position);
    }

    // Far larger than the 400 by 300 view, which gives the scroll bars a range to move in.
    QGraphicsScene m_scene{-1000, -1000, 2000, 2000};
    cute::DecorableView m_view;
    std::vector<RecordingDecorator*> m_decorators;
    std::vector<std::string> m_journal;
};

using Strings = std::vector<std::string>;

// Compares the whole journal: a and b both finish one notification before the next begins, and no
// notification sets off another recorded call.
TEST_F(DecorableView, NotificationsReachTheDecoratorsInListOrder) {
    m_view.fitScene();
    m_view.fitSceneIfAppropriate();
    m_view.notifyAboutChangedScale();
    EXPECT_EQ((Strings{"a:fit", "b:fit", "a:fitIfAppropriate", "b:fitIfAppropriate", "a:scale", "b:scale"}),
              m_journal);
}

TEST_F(DecorableView, PaintingRunsBackgroundsThenForegroundsInListOrder) {
    // Grabbing renders the widget without it having to be shown.
    m_view.viewport()->grab();
    std::vector<std::string> painting;
    for (std::string const& entry : m_journal) {
        // Matches both "background" and "foreground" and drops entries such as "a:resize".
        if (entry.find("ground") != std::string::npos) {
            painting.push_back(entry);
        }
    }
    // Must stop the test here, since the range below takes four entries from the start and would
    // run past the end of a shorter vector.
    ASSERT_GE(painting.size(), 4u);
    EXPECT_EQ((Strings{"a:background", "b:background", "a:foreground", "b:foreground"}),
              Strings(painting.begin(), painting.begin() + 4));
}

TEST_F(DecorableView, EventsReachTheDecoratorsInListOrder) {
    m_view.show();
    // Showing the view can deliver a resize of its own, which would add to the single one expected
    // below.
    m_journal.clear();
    QTest::keyClick(&m_view, Qt::Key_A);
    pressAt(QPoint(10, 10));
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Comes after show() because Qt holds back the resize event of a hidden widget until it is
    // shown.
    m_view.resize(410, 300);
    EXPECT_EQ((Strings{"a:key", "b:key"}), calls("key"));
    EXPECT_EQ((Strings{"a:press", "b:press"}), calls("press"));
    EXPECT_EQ((Strings{"a:release", "b:release"}), calls("release"));
    EXPECT_EQ((Strings{"a:resize", "b:resize"}), calls("resize"));
}

TEST_F(DecorableView, WheelReachesTheDecoratorsButNeverScrolls) {
    m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view.show();
    int const vertical = m_view.verticalScrollBar()->value();
    int const horizontal = m_view.horizontalScrollBar()->value();
    // Needs room below the current position; otherwise the value could not change and the test
    // would pass without proving anything.
    ASSERT_GT(m_view.verticalScrollBar()->maximum(), vertical);
    // One step down and one step right, which an ordinary graphics view would answer by scrolling.
    cute::test::sendWheel(m_view, QPoint(0, -120), Qt::NoModifier);
    cute::test::sendWheel(m_view, QPoint(-120, 0), Qt::NoModifier);
    EXPECT_EQ(vertical, m_view.verticalScrollBar()->value());
    EXPECT_EQ(horizontal, m_view.horizontalScrollBar()->value());
    EXPECT_EQ((Strings{"a:wheel", "b:wheel", "a:wheel", "b:wheel"}), calls("wheel"));
}

TEST_F(DecorableView, PressOverASelectableOrMovableItemSkipsTheDecorators) {
    auto* const selectable = m_scene.addRect(QRectF(-60, -10, 20, 20));
    selectable->setFlag(QGraphicsItem::ItemIsSelectable);
    auto* const movable = m_scene.addRect(QRectF(40, -10, 20, 20));
    movable->setFlag(QGraphicsItem::ItemIsMovable);
    m_view.show();

    // Scene point (-50, 0) is the centre of the selectable rect, which spans -60 to -40. It is
    // mapped after show(), when the view has its final layout.
    pressAt(m_view.mapFromScene(QPointF(-50, 0)));
    EXPECT_TRUE(calls("press").empty());
    EXPECT_TRUE(selectable->isSelected()) << "the view's own handling ran";
    // Ends the first press, so that the next one starts afresh over the other item.
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, m_view.mapFromScene(QPointF(-50, 0)));

    pressAt(m_view.mapFromScene(QPointF(50, 0)));
    // The journal was not cleared in between, so this covers both presses.
    EXPECT_TRUE(calls("press").empty());
}

TEST_F(DecorableView, PressOverAPlainItemOrEmptySpaceReachesTheDecorators) {
    auto* const polygon = m_scene.addPolygon(QPolygonF(QRectF(-10, -10, 20, 20)));
    polygon->setBrush(Qt::red);
    m_view.show();
    pressAt(m_view.mapFromScene(QPointF(0, 0)));
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, m_view.mapFromScene(QPointF(0, 0)));
    // The polygon spans -10 to 10, so nothing lies at this point.
    pressAt(m_view.mapFromScene(QPointF(500, 500)));
    EXPECT_EQ((Strings{"a:press", "b:press", "a:press", "b:press"}), calls("press"));
}

TEST_F(DecorableView, MarginsAreTheLargestPerSide) {
    // Left is max(10, 30) = 30 and top is max(5, 0) = 5: each side is chosen separately, so the
    // result can mix decorators.
    m_decorators[0]->m_margins = QMargins(10, 5, 0, 0);
    m_decorators[1]->m_margins = QMargins(30, 0, 0, 0);
    EXPECT_EQ(QMargins(30, 5, 0, 0), m_view.getMargins());
    // Negative margins lose to those of the other decorator: left max(10, -4) = 10, right max(0,
    // -4) = 0.
    m_decorators[1]->m_margins = QMargins(-4, -4, -4, -4);
    EXPECT_EQ(QMargins(10, 5, 0, 0), m_view.getMargins());
}

TEST_F(DecorableView, WithoutDecoratorsMarginsAreZero) {
    cute::DecorableView view;
    EXPECT_EQ(QMargins(0, 0, 0, 0), view.getMargins());
}

TEST_F(DecorableView, ScrollBarDragNotifiesEachDecoratorPerValue) {
    m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view.show();
    QScrollBar* const bar = m_view.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), bar->minimum());
    QSignalSpy values(bar, &QScrollBar::valueChanged);
    // Showing the view may already have sent notifications; from here on the counters and the spy
    // cover the same span.
    m_decorators[0]->m_nmbTransformations = 0;
    m_decorators[1]->m_nmbTransformations = 0;

    // drag the slider handle with the left button held
    QStyleOptionSlider option;
    // Filled in by hand because the scroll bar's own initStyleOption is protected. The style needs
    // range, position and page step to work out where the handle lies.
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    QRect const handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    QPoint position = handle.center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, position);
    for (int step = 0; step < 5; ++step) {
        position += QPoint(6, 0);
        // Built by hand so that the event carries the held left button: a move has no button of
        // its own, but the pressed ones are listed in the next argument.
        QMouseEvent move(QEvent::MouseMove, position, bar->mapToGlobal(position), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, position);

    // Rules out a drag that missed the handle, where the comparisons below would hold as 0 == 0.
    EXPECT_GE(values.count(), 2);
    EXPECT_EQ(values.count(), m_decorators[0]->m_nmbTransformations);
    EXPECT_EQ(values.count(), m_decorators[1]->m_nmbTransformations);
}

// Its bounds differ from those of the item added in the test, so the result shows which of the two
// was used.
class BoundsScene : public cute::test::TestScene {
public:
    BoundsScene() : TestScene(QRectF(1, 2, 3, 4)) {}
};

TEST_F(DecorableView, BoundingRectComesFromTheSceneKind) {
    cute::DecorableView view;
    EXPECT_TRUE(view.getBoundingRect().isNull()) << "no scene";

    QGraphicsScene plain;
    // Without a pen the item's bounding rect is exactly its rectangle; an outline would widen it
    // by half the pen width.
    plain.addRect(QRectF(10, 20, 30, 40), QPen(Qt::NoPen));
    view.setScene(&plain);
    EXPECT_EQ(QRectF(10, 20, 30, 40), view.getBoundingRect());

    BoundsScene graphicsScene;
    graphicsScene.addRect(QRectF(10, 20, 30, 40));
    view.setScene(&graphicsScene);
    EXPECT_EQ(QRectF(1, 2, 3, 4), view.getBoundingRect());
}

TEST_F(DecorableView, GraphicsSceneDefaults) {
    cute::test::TestScene scene;
    cute::GraphicsScene const& base = scene;
    // The qualified call bypasses virtual dispatch and reaches the base version even if the test
    // scene overrides it.
    EXPECT_EQ(-536870912, base.cute::GraphicsScene::getMinimumGraduation());
    EXPECT_EQ(1073741823, base.getMaximumGraduation());
    EXPECT_EQ(0, base.cute::GraphicsScene::getOffset());
}

}  // namespace
