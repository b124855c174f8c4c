/*
 * Draws a ruler in two passes: dashed lines with the background and a labelled header row with the
 * foreground. Both passes derive their values from the exposed area through getScaleValues, which
 * gets its step from getScaleQuantity, so lines and labels agree as long as both passes see the
 * same area. Positions are mapped to pixels first and painted with the world transform switched
 * off, which keeps text and header at a constant size. The vertical layout counts from pixel 0 and
 * takes the exposed height as that of the viewport, so it relies on full viewport updates.
 */
#include "cute/GraduationDecorator.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include "cute/DecorableView.h"
#include "cute/GraphicsScene.h"
#include "cute/ruler.h"

namespace cute {

namespace {

std::vector<int> makeLevels() {
    std::vector<int> levels{1};
    // Gives 1, 5, 10, 20, 50, 100, 200 and so on. The last round adds 500 million, 1 billion and 2
    // billion; one more would overflow a 32-bit int.
    for (int power = 1; power <= 100000000; power *= 10) {
        levels.push_back(5 * power);
        levels.push_back(10 * power);
        levels.push_back(20 * power);
    }
    return levels;
}

struct HeaderColors {
    QColor m_background;
    QColor m_line;
};

// The colours are computed once, from the palette of the first call, and shared by later callers
// whatever palette they pass.
HeaderColors const& getHeaderColors(QPalette const& a_palette) {
    static HeaderColors const colors = [&a_palette] {
        QColor background = a_palette.color(QPalette::Current, QPalette::Midlight);
        // Slightly translucent, so the scene remains faintly visible behind the header.
        background.setAlpha(224);
        return HeaderColors{background, a_palette.color(QPalette::Current, QPalette::Dark)};
    }();
    return colors;
}

QPen const& getGraduationPen() {
    // Width 0 makes the pen cosmetic: one pixel wide under any transform. An alpha of 64 is about
    // a quarter opaque.
    static QPen const pen(QColor(0, 0, 0, 64), 0, Qt::DashLine);
    return pen;
}

}  // namespace

QFont const& GraduationDecorator::getFont() {
    // Built on first use and not at program start, because fonts and their metrics need an
    // existing QGuiApplication.
    static QFont const font = [] {
        QFont result;
        result.setPointSize(8);
        return result;
    }();
    return font;
}

QFontMetrics const& GraduationDecorator::getFontMetrics() {
    static QFontMetrics const metrics(getFont());
    return metrics;
}

// The row is a fifth taller than the font but at least 16 pixels: a font height of 15 gives 18,
// one of 11 gives 13 and so 16.
GraduationDecorator::GraduationDecorator(DecorableView& a_view)
    : ViewDecorator(a_view), m_headerHeight(std::max(16, getFontMetrics().height() * 6 / 5)) {}

void GraduationDecorator::drawForeground(QPainter* a_painter, QRectF const& a_exposed) {
    drawTimelineHeader(a_painter, a_exposed);
}

void GraduationDecorator::drawBackground(QPainter* a_painter, QRectF const& a_exposed) {
    drawTimeline(a_painter, a_exposed);
}

QMargins GraduationDecorator::getMargins() const {
    // With a padding of 2 and a header of 18 pixels, the header's side gets 23 pixels and the
    // others 3.
    int const header = getHeaderPaddingTop() + m_headerHeight + 3;
    return m_alignToBottom ? QMargins(3, 3, 3, header) : QMargins(3, header, 3, 3);
}

int GraduationDecorator::getHeaderPaddingTop() const { return 2; }

QString GraduationDecorator::getLabel(int a_value) const {
    // Added in 64 bits, because value plus offset may exceed the range of int.
    return QString::number(static_cast<qint64>(a_value) + getOffset());
}

std::vector<int> const& GraduationDecorator::getLevels() const {
    static std::vector<int> const levels = makeLevels();
    return levels;
}

int GraduationDecorator::getOffset() const {
    GraphicsScene const* const scene = getGraphicsScene();
    return scene != nullptr ? scene->getOffset() : 0;
}

void GraduationDecorator::setAlignToBottom(bool a_alignToBottom) { m_alignToBottom = a_alignToBottom; }

int GraduationDecorator::getHeaderHeight() const { return m_headerHeight; }

int GraduationDecorator::getHeaderTop(int a_height) const {
    // For a height of 400, a header of 18 and a padding of 2, a bottom header runs from 379 to
    // 397, a top one from 2 to 20.
    return m_alignToBottom ? a_height - m_headerHeight - getHeaderPaddingTop() - 1 : getHeaderPaddingTop();
}

int GraduationDecorator::getHeaderBottom(int a_height) const { return getHeaderTop(a_height) + m_headerHeight; }

QColor GraduationDecorator::getHeaderBackgroundColor() const {
    return getHeaderColors(m_view.palette()).m_background;
}

QColor GraduationDecorator::getHeaderLineColor() const { return getHeaderColors(m_view.palette()).m_line; }

// Null without a scene or with one of another type; the callers here then use offset 0 and no
// value range.
GraphicsScene* GraduationDecorator::getGraphicsScene() const { return qobject_cast<GraphicsScene*>(m_view.scene()); }

int GraduationDecorator::getScaleQuantity(QRectF const& a_scene, QRectF const& a_pixels) const {
    QFontMetrics const& metrics = getFontMetrics();
    // Measures the labels at both ends, since either can be the wider one: from -1000 to 5 it is
    // the left. The step is then chosen for the wider label.
    int const rightWidth = metrics.boundingRect(getLabel(ruler::roundToInt(a_scene.x() + a_scene.width()))).width();
    int const leftWidth = metrics.boundingRect(getLabel(ruler::roundToInt(a_scene.x()))).width();
    return ruler::getStep(std::max(rightWidth, leftWidth), metrics.height(), a_scene.width(), a_pixels.width(),
                          getLevels());
}

std::vector<int> GraduationDecorator::getScaleValues(QRectF const& a_scene, QRectF const& a_pixels) const {
    // Stays empty for a scene of another type, which leaves the values unlimited by a scene.
    std::optional<ruler::GraduationRange> range;
    if (GraphicsScene const* const scene = getGraphicsScene()) {
        range = ruler::GraduationRange{scene->getMinimumGraduation(), scene->getMaximumGraduation()};
    }
    return ruler::getValues(a_scene.left(), a_scene.right(), getScaleQuantity(a_scene, a_pixels), getOffset(), range);
}

void GraduationDecorator::drawTimeline(QPainter* a_painter, QRectF const& a_exposed) {
    QTransform const transform = a_painter->worldTransform();
    QRectF const pixels = transform.mapRect(a_exposed);
    std::vector<int> const values = getScaleValues(a_exposed, pixels);

    std::vector<QLineF> lines;
    lines.reserve(values.size());
    for (int const value : values) {
        double const x = transform.map(QPointF(value, 0)).x();
        // The lines stop at the header's inner edge and so don't show through it. The end points
        // repeat the arithmetic of getHeaderTop and getHeaderBottom and must change together with
        // them.
        if (m_alignToBottom) {
            lines.emplace_back(x, pixels.top(), x,
                               static_cast<int>(pixels.height()) - m_headerHeight - getHeaderPaddingTop() - 1);
        } else {
            lines.emplace_back(x, getHeaderPaddingTop() + m_headerHeight, x, pixels.top() + pixels.height());
        }
    }
    // The points are already in pixels and would otherwise be transformed twice. The matrix itself
    // is kept, so enabling it again restores the state for whoever paints next.
    a_painter->setWorldMatrixEnabled(false);
    a_painter->setPen(getGraduationPen());
    a_painter->drawLines(lines.data(), static_cast<int>(lines.size()));
    a_painter->setWorldMatrixEnabled(true);
}

void GraduationDecorator::drawTimelineHeader(QPainter* a_painter, QRectF const& a_exposed) {
    QRectF const pixels = a_painter->worldTransform().mapRect(a_exposed);
    std::vector<int> const values = getScaleValues(a_exposed, pixels);
    std::vector<Label> labels;
    labels.reserve(values.size());
    for (int const value : values) {
        labels.push_back(Label{getLabel(value), value, false});
    }
    int const height = static_cast<int>(pixels.height());
    drawHeader(a_painter, a_exposed, getHeaderTop(height), getHeaderBottom(height), labels);
}

// Expects a_bottom to be a_top plus m_headerHeight: the background is filled by the height, while
// the lower edge and the text follow a_bottom.
void GraduationDecorator::drawHeader(QPainter* a_painter, QRectF const& a_exposed, int a_top, int a_bottom,
                                     std::vector<Label> const& a_labels) {
    QTransform const transform = a_painter->worldTransform();
    QRectF const pixels = transform.mapRect(a_exposed);
    QFontMetrics const& metrics = getFontMetrics();

    a_painter->setFont(getFont());
    a_painter->setWorldMatrixEnabled(false);
    a_painter->fillRect(QRect(static_cast<int>(pixels.left()), a_top, static_cast<int>(pixels.width()), m_headerHeight),
                        getHeaderBackgroundColor());

    // With a bottom of 397, a header of 18 and a font height of 15 this is 393.75, cut to 393.
    int const baseline = static_cast<int>(a_bottom - (m_headerHeight - metrics.height()) - 0.25);
    a_painter->setPen(Qt::black);
    std::vector<QLineF> lines;
    for (Label const& label : a_labels) {
        double const x = transform.map(QPointF(label.m_value, 0)).x();
        // Separators are collected and drawn with the row's edges in the line colour; texts are
        // drawn at once in black.
        if (label.m_isSeparator) {
            lines.emplace_back(x, a_top, x, a_bottom);
        } else {
            int const width = metrics.boundingRect(label.m_text).width();
            a_painter->drawText(QPointF(x - width / 2, baseline), label.m_text);
        }
    }
    lines.emplace_back(pixels.left(), a_top, pixels.right(), a_top);
    lines.emplace_back(pixels.left(), a_bottom, pixels.right(), a_bottom);
    a_painter->setPen(getHeaderLineColor());
    a_painter->drawLines(lines.data(), static_cast<int>(lines.size()));
    a_painter->setPen(Qt::black);
    a_painter->setWorldMatrixEnabled(true);
}

}  // namespace cute
