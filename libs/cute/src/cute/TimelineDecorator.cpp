/*
 * Adds a time mode to the graduation: values count seconds from the scene's offset and are shown
 * as local time, with a row of dates above the row of times. m_showTimeline switches labels,
 * levels, offset, padding and the date row together, so they have to be kept consistent with each
 * other. The local shift enters only in getOffset, from which both the time labels and the date
 * marks take it.
 */
#include "cute/TimelineDecorator.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QDateTime>
#include <QPainter>

#include "base/time/PointInTime.h"
#include "base/time/format.h"
#include "cute/DecorableView.h"
#include "cute/GraphicsScene.h"
#include "cute/ruler.h"

namespace cute {

TimelineDecorator::TimelineDecorator(DecorableView& a_view) : GraduationDecorator(a_view) { m_alignToBottom = false; }

void TimelineDecorator::drawForeground(QPainter* a_painter, QRectF const& a_exposed) {
    if (m_showTimeline) {
        drawDateHeader(a_painter, a_exposed);
    }
    drawTimelineHeader(a_painter, a_exposed);
}

// The date row needs one more header height at the top; drawDateHeader moves up from the time row
// by the same m_headerHeight.
int TimelineDecorator::getHeaderPaddingTop() const { return m_showTimeline ? 2 + m_headerHeight : 2; }

QString TimelineDecorator::getLabel(int a_value) const {
    if (!m_showTimeline) {
        return GraduationDecorator::getLabel(a_value);
    }
    // Added in 64 bits, because value and offset can each be close to the int limit.
    return QString::fromStdString(ruler::formatTimeOfDay(static_cast<std::int64_t>(a_value) + getOffset()));
}

std::vector<int> const& TimelineDecorator::getLevels() const {
    // From one second over minutes, hours and days (86400) to 90 days. The order must stay
    // ascending, as ruler::getStep takes the first level above the width it computes.
    static std::vector<int> const levels{1,     5,     15,    30,     60,     300,    900,     1800,    3600,
                                         10800, 21600, 43200, 86400, 172800, 432000, 864000, 2592000, 7776000};
    return m_showTimeline ? levels : GraduationDecorator::getLevels();
}

int TimelineDecorator::getOffset() const {
    int const offset = GraduationDecorator::getOffset();
    if (!m_showTimeline) {
        return offset;
    }
    // The zone's shift at the moment of the offset itself holds for the whole scene: one hour east
    // of UTC, 1000 becomes 4600.
    std::int64_t const local =
        std::int64_t{offset} + QDateTime::fromSecsSinceEpoch(offset, Qt::LocalTime).offsetFromUtc();
    // Near the ends of the int range the added hours would no longer fit.
    return static_cast<int>(std::clamp<std::int64_t>(local, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void TimelineDecorator::hideTimeline(bool a_hide) {
    m_showTimeline = !a_hide;
    if (QGraphicsScene* const scene = m_view.scene()) {
        scene->update();
    }
}

void TimelineDecorator::drawDateHeader(QPainter* a_painter, QRectF const& a_exposed) {
    QRectF const pixels = a_painter->worldTransform().mapRect(a_exposed);
    std::vector<ruler::DateMark> const marks =
        ruler::getDateMarks(getScaleQuantity(a_exposed, pixels), getOffset(), a_exposed.left(), a_exposed.width());
    std::vector<Label> labels;
    labels.reserve(marks.size());
    for (ruler::DateMark const& mark : marks) {
        QString text;
        // Separators keep an empty text; only the marks between them carry a date.
        if (!mark.m_isSeparator) {
            auto const seconds = static_cast<base::PointInTime::Rep>(mark.m_localSeconds);
            text = QString::fromStdString(base::format::asDate(base::PointInTime(seconds)));
        }
        labels.push_back(Label{text, mark.m_value, mark.m_isSeparator});
    }
    int const height = static_cast<int>(pixels.height());
    drawHeader(a_painter, a_exposed, getHeaderTop(height) - m_headerHeight, getHeaderBottom(height) - m_headerHeight,
               labels);
}

}  // namespace cute
