#pragma once

#include "cute/GraduationDecorator.h"

namespace cute {

// A graduation whose values are seconds: labels read as local times of day,
// steps are whole seconds, minutes, hours and days, and a date row lies above
// the time row. Hidden, it is a plain graduation at the top of the view.
class TimelineDecorator : public GraduationDecorator {
public:
    explicit TimelineDecorator(DecorableView& a_view);

    void drawForeground(QPainter* a_painter, QRectF const& a_exposed) override;
    int getHeaderPaddingTop() const override;
    QString getLabel(int a_value) const override;
    std::vector<int> const& getLevels() const override;
    // The scene's offset in local seconds while shown.
    int getOffset() const override;

    // Shows raw values as plain numbers (true) or as times and dates.
    void hideTimeline(bool a_hide);
    void drawDateHeader(QPainter* a_painter, QRectF const& a_exposed);

private:
    bool m_showTimeline = true;
};

}  // namespace cute
