/*
 * Paints row captions and bands in viewport pixels for a chart whose rows are given in scene
 * coordinates. setLabels derives the caption texts, the widest caption and the thinnest row;
 * updateShowLabels weighs that row's height at the view's scale against the font and stores the
 * verdict in m_showLabels. This one flag decides both the left margin and whether anything is
 * painted, so the two agree, and it has to be recomputed whenever the scale changes. Both paint
 * methods copy the painter's world transformation, switch it off, map the row edges themselves and
 * switch it on again.
 */
#include "cute/RowLabelDecorator.h"

#include <algorithm>
#include <limits>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include "base/core/AssertionChecker.h"
#include "cute/DecorableView.h"
#include "cute/ruler.h"

namespace cute {

namespace {

struct RowColors {
    QColor m_background;
    QPen m_border;
};

// Band and border share one palette colour and differ only in alpha: 32 of 255 (about 13 %) for
// the fill and 64 (about 25 %) for the lines, so what lies beneath shows through.
RowColors const& getRowColors(QPalette const& a_palette) {
    static RowColors const colors = [&a_palette] {
        QColor background = a_palette.color(QPalette::Current, QPalette::Dark);
        QColor border = background;
        background.setAlpha(32);
        border.setAlpha(64);
        return RowColors{background, QPen(border)};
    }();
    return colors;
}

}  // namespace

QFont const& RowLabelDecorator::getFont() {
    static QFont const font = [] {
        QFont result;
        result.setPixelSize(12);
        return result;
    }();
    return font;
}

QFontMetrics const& RowLabelDecorator::getFontMetrics() {
    static QFontMetrics const metrics(getFont());
    return metrics;
}

RowLabelDecorator::RowLabelDecorator(DecorableView& a_view)
    : ViewDecorator(a_view), m_smallestRowHeight(std::numeric_limits<double>::max()) {}

QColor RowLabelDecorator::getRowBackgroundColor() const { return getRowColors(m_view.palette()).m_background; }

QPen RowLabelDecorator::getRowBorderPen() const { return getRowColors(m_view.palette()).m_border; }

void RowLabelDecorator::setLabels(std::vector<Label>&& a_labels) {
    m_labels = std::move(a_labels);
    // m_texts must stay index for index with m_labels, because drawForeground pairs the two.
    m_texts.clear();
    m_texts.reserve(m_labels.size());
    m_labelWidth = 0;
    // Starting from the largest double lets the first row replace it. Rows 0 to 8 and 10 to 12
    // leave 2; with a line of 15 pixels the labels then show at vertical scales above 7.5.
    m_smallestRowHeight = std::numeric_limits<double>::max();
    QFontMetrics const& metrics = getFontMetrics();
    for (Label const& row : m_labels) {
        BASE_ASSERT(row.m_bottom >= row.m_top);
        m_texts.push_back(QString::fromStdString(row.m_text));
        m_labelWidth = std::max(m_labelWidth, metrics.boundingRect(m_texts.back()).width());
        m_smallestRowHeight = std::min(m_smallestRowHeight, row.m_bottom - row.m_top);
    }
    updateShowLabels();
}

// An empty list leaves m_smallestRowHeight at the largest double, which would pass the height
// test, hence the separate check for emptiness.
void RowLabelDecorator::updateShowLabels() {
    // Without labels there is nothing to make room for.
    m_showLabels = !m_labels.empty() && ruler::shouldShowLabels(m_view.getScaleY(), m_smallestRowHeight, getFontMetrics().height());
}

void RowLabelDecorator::notifyAboutChangedScale() { updateShowLabels(); }

// The 14 pixels are 7 on either side of the widest caption: a width of 50 gives a margin of 64,
// with the text from 7 to 57.
QMargins RowLabelDecorator::getMargins() const { return QMargins(m_showLabels ? m_labelWidth + 14 : 0, 0, 0, 0); }

void RowLabelDecorator::drawBackground(QPainter* a_painter, QRectF const& a_exposed) {
    if (!m_showLabels) {
        return;
    }
    QTransform const transform = a_painter->worldTransform();
    QRectF const pixels = transform.mapRect(a_exposed);
    a_painter->setWorldMatrixEnabled(false);
    drawBands(a_painter, transform, pixels, pixels.width());
    a_painter->setWorldMatrixEnabled(true);
}

void RowLabelDecorator::drawBands(QPainter* a_painter, QTransform const& a_transform, QRectF const& a_pixels,
                                  double a_width) const {
    QColor const background = getRowBackgroundColor();
    a_painter->setPen(getRowBorderPen());
    for (Label const& row : m_labels) {
        // Mapping only y is enough as long as the view scales and scrolls but does not rotate or
        // shear.
        double const y1 = a_transform.map(QPointF(0, row.m_top)).y();
        double const y2 = a_transform.map(QPointF(0, row.m_bottom)).y();
        // One pixel of slack keeps a border line that lies just on the edge of the exposed area.
        if (y2 < a_pixels.top() - 1 || y1 > a_pixels.bottom() + 1) {
            continue;  // not exposed
        }
        a_painter->fillRect(QRect(0, static_cast<int>(y1), static_cast<int>(a_width), static_cast<int>(y2 - y1)),
                            background);
        a_painter->drawLine(QLineF(0, y1, a_width, y1));
        a_painter->drawLine(QLineF(0, y2, a_width, y2));
    }
}

void RowLabelDecorator::drawForeground(QPainter* a_painter, QRectF const& a_exposed) {
    if (!m_showLabels) {
        return;
    }
    QTransform const transform = a_painter->worldTransform();
    QRectF const pixels = transform.mapRect(a_exposed);
    double const fontHeight = getFontMetrics().height();
    a_painter->setWorldMatrixEnabled(false);
    // The captions stand on a column of their own, the left margin, painted
    // over whatever bars and markers a zoomed or panned chart puts there.
    int const margin = getMargins().left();
    // This fill also hides the bands drawBackground put here, so they are drawn again, only as
    // wide as the margin.
    a_painter->fillRect(QRectF(0, pixels.top(), margin, pixels.height()), m_view.palette().color(QPalette::Base));
    drawBands(a_painter, transform, pixels, margin);
    // Uses the border pen drawBands left on the painter, so it has to come before the change to
    // black.
    a_painter->drawLine(QLineF(margin - 0.5, pixels.top(), margin - 0.5, pixels.bottom()));
    a_painter->setPen(Qt::black);
    a_painter->setFont(getFont());
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        double const y1 = transform.map(QPointF(0, m_labels[i].m_top)).y();
        double const y2 = transform.map(QPointF(0, m_labels[i].m_bottom)).y();
        if (y2 < pixels.top() - fontHeight || y1 > pixels.bottom() + fontHeight) {
            continue;  // not exposed
        }
        // drawText takes a baseline, so about half a line is added to the row's middle: y1 100, y2
        // 130 and a font height of 15 give 115 + 7.25, cut to 122.
        int const baseline = static_cast<int>((y1 + y2) / 2 + (fontHeight - 0.5) / 2);
        a_painter->drawText(QPoint(7, baseline), m_texts[i]);
    }
    a_painter->setWorldMatrixEnabled(true);
}

}  // namespace cute
