#pragma once

#include <string>
#include <vector>

#include <QColor>
#include <QPen>

#include "cute/ViewDecorator.h"

class QFont;
class QFontMetrics;

namespace cute {

// Writes each chart row's caption at the left edge, shades every row with a
// faint band between two thin lines and reserves a left margin for the
// longest caption, in which the captions stand on a background of their own
// over anything the chart draws there; all of it only while the thinnest row
// is taller on screen than one line of text.
class RowLabelDecorator : public ViewDecorator {
public:
    // One row: its caption (UTF-8) and its extent in scene y coordinates.
    struct Label {
        std::string m_text;
        double m_top = 0;
        double m_bottom = 0;
    };

    explicit RowLabelDecorator(DecorableView& a_view);

    void drawForeground(QPainter* a_painter, QRectF const& a_exposed) override;
    void drawBackground(QPainter* a_painter, QRectF const& a_exposed) override;
    QMargins getMargins() const override;
    void notifyAboutChangedScale() override;

    // Replaces the labels; neither repaints nor refits the view.
    void setLabels(std::vector<Label>&& a_labels);
    void updateShowLabels();

    // The label font (the default font at 12 pixels), shared by the process.
    static QFont const& getFont();
    static QFontMetrics const& getFontMetrics();
    QColor getRowBackgroundColor() const;
    QPen getRowBorderPen() const;

private:
    // Each exposed row's band and lines, a_width pixels from the left edge,
    // with the world transformation switched off.
    void drawBands(QPainter* a_painter, QTransform const& a_transform, QRectF const& a_pixels, double a_width) const;

    std::vector<Label> m_labels;
    std::vector<QString> m_texts;
    int m_labelWidth = 0;
    double m_smallestRowHeight;
    bool m_showLabels = false;
};

}  // namespace cute
