/*
 * Checks when row labels are shown beside a chart, how much margin they claim and what they paint.
 * Labels show only while the thinnest row is taller in pixels than a line of the label font; the
 * left margin is then the widest caption plus 14, and otherwise zero. The decision is renewed by
 * new labels, by updateShowLabels() or by a scale notification, so a test that sets the scale
 * through the zoom decorator follows it with one of these.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

#include "TestSupport.h"
#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "cute/RowLabelDecorator.h"
#include "cute/ScalableDecorator.h"

namespace {

using cute::test::isWhite;

using Label = cute::RowLabelDecorator::Label;

class RowLabelDecorator : public ::testing::Test {
protected:
    RowLabelDecorator()
        : m_zoom(m_view.addDecorator<cute::ScalableDecorator>()),
          m_labels(m_view.addDecorator<cute::RowLabelDecorator>()) {
        cute::test::prepareView(m_view, 300, 200);
        m_view.setScene(&m_scene);
        m_view.setSceneRect(0, 0, 300, 10);
    }

    // Rows 1.0 and 2.5 high with a gap between them.
    void setTwoRows() {
        // The thinner row is 1.0 high, so the vertical scale equals its height in pixels.
        m_labels.setLabels({Label{"Ofen 1", 0, 1.0}, Label{"Ätzanlage 東", 2, 4.5}});
    }

    // Taken from the decorator's own metrics, so the tests hold whatever font the platform
    // supplies.
    static int fontHeight() { return cute::RowLabelDecorator::getFontMetrics().height(); }

    QGraphicsScene m_scene;
    cute::DecorableView m_view;
    cute::ScalableDecorator& m_zoom;
    cute::RowLabelDecorator& m_labels;
};

TEST_F(RowLabelDecorator, WithoutLabelsNothingShows) {
    EXPECT_EQ(QMargins(0, 0, 0, 0), m_labels.getMargins());
    // Rows would be tall enough at this scale, so the missing labels alone keep the margin at
    // zero.
    m_zoom.scaleY(1000);
    m_view.notifyAboutChangedScale();
    EXPECT_EQ(QMargins(0, 0, 0, 0), m_labels.getMargins());
    m_labels.setLabels({});
    EXPECT_EQ(QMargins(0, 0, 0, 0), m_labels.getMargins());
}

TEST_F(RowLabelDecorator, ShownOnlyWhileTheThinnestRowIsTallerThanTheFont) {
    m_zoom.scaleY(fontHeight());  // thinnest row exactly one line high
    setTwoRows();
    // A row exactly as high as the font does not count as taller.
    EXPECT_EQ(QMargins(0, 0, 0, 0), m_labels.getMargins());

    m_zoom.scaleY(fontHeight() + 5);
    m_labels.updateShowLabels();
    QFontMetrics const& metrics = cute::RowLabelDecorator::getFontMetrics();
    int const widest = std::max(metrics.boundingRect(QString::fromUtf8("Ofen 1")).width(),
                                metrics.boundingRect(QString::fromUtf8("Ätzanlage 東")).width());
    EXPECT_EQ(QMargins(widest + 14, 0, 0, 0), m_labels.getMargins());
}

TEST_F(RowLabelDecorator, ZoomingShowsAndHidesTheLabelsWithoutNewLabels) {
    m_zoom.scaleY(fontHeight());
    setTwoRows();
    m_view.show();
    // Three steps raise the row to 1.728 times the font height. The three wheel steps back bring
    // it to about the font height again, which hides the labels.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&m_view, Qt::Key_Plus);
    }
    EXPECT_GT(m_labels.getMargins().left(), 14);
    for (int i = 0; i < 3; ++i) {
        cute::test::sendWheel(m_view, QPoint(0, -120), Qt::NoModifier);
    }
    EXPECT_EQ(0, m_labels.getMargins().left());
}

TEST_F(RowLabelDecorator, CaptionsAreUtf8) {
    m_labels.setLabels({Label{"\xC3\x84tzer", 0, 1}});
    // Replaces the first label. The escaped bytes must be read as UTF-8: one character per byte
    // would give a longer caption than the one measured below.
    m_labels.setLabels({Label{"\xC3\x84tzer \xE6\x9D\xB1", 0, 1}});
    m_zoom.scaleY(100);
    m_labels.updateShowLabels();
    QFontMetrics const& metrics = cute::RowLabelDecorator::getFontMetrics();
    EXPECT_EQ(metrics.boundingRect(QString::fromUtf8("Ätzer 東")).width() + 14, m_labels.getMargins().left());
}

TEST_F(RowLabelDecorator, DrawsBandsAndCaptionsOnlyWhileShown) {
    // At a scale of 30 this rect is exactly 200 pixels high, so both rows fit into the view.
    m_view.setSceneRect(0, 0, 300, 200 / 30.0);
    m_zoom.scaleY(30);  // rows 30 and 75 pixels high
    setTwoRows();
    m_view.centerOn(150, 100 / 30.0);
    QImage const shown = cute::test::grabViewport(m_view);
    // With the view centred, the samples fall near y = 15 in the first row, 45 in the gap and 90
    // in the second row, which spans 60 to 135.
    int const firstRow = m_view.mapFromScene(QPointF(0, 0.5)).y();
    int const gap = m_view.mapFromScene(QPointF(0, 1.5)).y();
    int const secondRow = m_view.mapFromScene(QPointF(0, 3)).y();
    EXPECT_FALSE(isWhite(shown.pixelColor(250, firstRow))) << "band";
    EXPECT_FALSE(isWhite(shown.pixelColor(250, secondRow))) << "band";
    EXPECT_TRUE(isWhite(shown.pixelColor(250, gap)));
    int dark = 0;
    for (int x = 7; x < 60; ++x) {
        dark += shown.pixelColor(x, firstRow).lightness() < 100 ? 1 : 0;
    }
    EXPECT_GT(dark, 2) << "caption";

    m_zoom.scaleY(10);
    // Setting the scale directly needs this notification before the labels are hidden.
    m_view.notifyAboutChangedScale();
    QImage const hidden = cute::test::grabViewport(m_view);
    for (int y = 0; y < hidden.height(); y += 5) {
        ASSERT_TRUE(isWhite(hidden.pixelColor(250, y))) << y;
    }
}

// A chart panned under the captions: the captions keep their own background,
// so a dark bar there does not hide them.
TEST_F(RowLabelDecorator, CaptionsStandOnABackgroundOfTheirOwn) {
    m_view.setSceneRect(0, 0, 300, 200 / 30.0);
    m_zoom.scaleY(30);
    setTwoRows();
    // Lies over the whole first row, including the part under the captions.
    m_scene.addRect(QRectF(0, 0, 300, 1.0), QPen(Qt::NoPen), QBrush(Qt::black));
    m_view.centerOn(150, 100 / 30.0);
    QImage const shown = cute::test::grabViewport(m_view);
    int const firstRow = m_view.mapFromScene(QPointF(0, 0.5)).y();
    int const margin = m_labels.getMargins().left();
    // A margin of 14 or less would mean that no caption is shown, and the counts below would say
    // nothing.
    ASSERT_GT(margin, 14);
    int light = 0;
    int dark = 0;
    for (int x = 1; x < margin - 1; ++x) {
        int const lightness = shown.pixelColor(x, firstRow).lightness();
        light += lightness > 200 ? 1 : 0;
        dark += lightness < 100 ? 1 : 0;
    }
    EXPECT_GT(light, margin / 2) << "background";
    EXPECT_GT(dark, 2) << "caption";
    // Proves that the bar really is painted in the sampled row, so the light pixels come from the
    // captions' background.
    EXPECT_LT(shown.pixelColor(margin + 20, firstRow).lightness(), 50) << "the bar beside the captions";
}

TEST_F(RowLabelDecorator, RowBottomAboveTopFailsTheAssertion) {
    base::AssertionChecker::enable();
    // From here on a failed assertion arrives as an exception that the test can catch.
    base::AssertionFailedException::connect();
    EXPECT_THROW(m_labels.setLabels({Label{"upside down", 2, 1}}), base::AssertionFailedException);
    // Both settings are made through static calls and would carry over into later tests, so they
    // are undone here.
    base::AssertionFailedException::disconnect();
    base::AssertionChecker::disable();
    // With checking off, the same labels are accepted without an exception.
    EXPECT_NO_THROW(m_labels.setLabels({Label{"upside down", 2, 1}}));
}

}  // namespace
