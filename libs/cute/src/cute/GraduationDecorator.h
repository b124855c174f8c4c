#pragma once

#include <vector>

#include <QColor>
#include <QString>

#include "cute/ViewDecorator.h"

class QFont;
class QFontMetrics;

namespace cute {

class GraphicsScene;

// A ruler for the horizontal axis: dashed lines at regular values behind the
// scene and a header row with their labels in front of it. The step follows
// the zoom, chosen from the width the labels need and the width of the view.
class GraduationDecorator : public ViewDecorator {
public:
    // One entry of a header row: a text centred on scene x m_value, or a
    // vertical line across the row.
    struct Label {
        QString m_text;
        int m_value = 0;
        bool m_isSeparator = false;
    };

    explicit GraduationDecorator(DecorableView& a_view);

    void drawForeground(QPainter* a_painter, QRectF const& a_exposed) override;
    void drawBackground(QPainter* a_painter, QRectF const& a_exposed) override;
    QMargins getMargins() const override;

    // Pixels above the header row.
    virtual int getHeaderPaddingTop() const;
    virtual QString getLabel(int a_value) const;
    // Step sizes, ascending.
    virtual std::vector<int> const& getLevels() const;
    virtual int getOffset() const;

    void setAlignToBottom(bool a_alignToBottom);
    int getHeaderHeight() const;
    // a_height: height of the exposed area in pixels
    int getHeaderTop(int a_height) const;
    int getHeaderBottom(int a_height) const;
    QColor getHeaderBackgroundColor() const;
    QColor getHeaderLineColor() const;
    GraphicsScene* getGraphicsScene() const;

    // a_scene: the exposed area in scene coordinates, a_pixels: the same in viewport pixels
    int getScaleQuantity(QRectF const& a_scene, QRectF const& a_pixels) const;
    std::vector<int> getScaleValues(QRectF const& a_scene, QRectF const& a_pixels) const;

    void drawTimeline(QPainter* a_painter, QRectF const& a_exposed);
    void drawTimelineHeader(QPainter* a_painter, QRectF const& a_exposed);
    void drawHeader(QPainter* a_painter, QRectF const& a_exposed, int a_top, int a_bottom,
                    std::vector<Label> const& a_labels);

    // The ruler font (the default font at 8 points), shared by the process.
    static QFont const& getFont();
    static QFontMetrics const& getFontMetrics();

protected:
    int const m_headerHeight;
    bool m_alignToBottom = true;
};

}  // namespace cute
