/*
 * Collects the responses of one computation and draws their ratings as a stacked step chart. Each
 * response added widens the smallest and largest rating seen per level, which fixes the scale,
 * then the baseline, and then the whole scene is drawn anew from the stored responses. Scaling
 * runs in two stages: partial values per level, measured from the smallest rating, and from these
 * the stacked y positions below which the bands lie. The scene holds only a reference back to the
 * chart and asks it for its extent and graduation.
 */
#include "calvora/shell/ProgressInfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "base/core/AssertionChecker.h"
#include "scheduler/model/realEquality.h"

namespace calvora {

namespace {

QPen makeCosmeticPen(QColor const& a_color) {
    QPen pen(a_color);
    pen.setWidth(1);
    pen.setStyle(Qt::SolidLine);
    // A cosmetic pen keeps its width of one pixel however the view is scaled, so zooming does not
    // thicken the lines.
    pen.setCosmetic(true);
    return pen;
}

// Limits the value before the cast, because converting a double outside the range of int is
// undefined: 3e9 seconds gives 2147483647.
int toGraduation(double a_value) {
    double const limited = std::clamp(a_value, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

}  // namespace

ProgressInfo::ProgressScene::ProgressScene(ProgressInfo const& a_progressInfo)
    : cute::GraphicsScene(-2000000000.0, -2000000000.0, 2000000000.0, 2000000000.0),
      m_progressInfo(a_progressInfo) {}

QRectF ProgressInfo::ProgressScene::getBoundingRect() const { return m_progressInfo.getBoundingRect(); }

int ProgressInfo::ProgressScene::getMinimumGraduation() const { return 0; }

int ProgressInfo::ProgressScene::getMaximumGraduation() const {
    unsigned int const nmbResponses = m_progressInfo.getNmbResponses();
    // Without this check the unsigned subtraction below would wrap around and index far outside
    // the responses.
    if (nmbResponses == 0) {
        return 0;
    }
    return toGraduation(std::ceil(m_progressInfo.getXValue(nmbResponses - 1)));
}

// The scene gets a reference to an object still under construction, which works because its
// constructor only stores it. The level height is declared before the baseline and is therefore
// set when the baseline copies it.
ProgressInfo::ProgressInfo() : m_scene(*this), m_yBaseline(m_levelHeight) {}

ProgressInfo::ProgressScene& ProgressInfo::getScene() { return m_scene; }

void ProgressInfo::clear() {
    m_scene.clear();
    m_responses.clear();
    m_currentIndex = 0;
    m_maxRating.clear();
    m_minRating.clear();
    // An empty chart keeps the height of one level, so its bounding rectangle does not collapse.
    m_yBaseline = m_levelHeight;
    m_isFinal = false;
}

void ProgressInfo::initialize(scheduler::ObjectiveFunction const& a_objectiveFunction,
                              bool a_discardIncompleteResponses, bool a_useElapsedTime) {
    // The extremes gathered so far belong to the former objective function and cannot be compared
    // with ratings of the new one.
    clear();
    m_objectiveFunction = a_objectiveFunction;
    m_discardIncompleteResponses = a_discardIncompleteResponses;
    m_useElapsedTime = a_useElapsedTime;
}

void ProgressInfo::addResponse(scheduler::Response a_response) {
    m_isFinal = a_response.m_type == scheduler::ResponseType::Final;
    // The first response with a completed construction drops the incomplete ones before it, so
    // that their ratings do not stretch the scale. This must precede the insertion, or the new
    // response would be dropped too.
    if (!m_responses.empty() && !m_responses.back().m_statistics.completedConstruction() &&
        a_response.m_statistics.completedConstruction() && m_discardIncompleteResponses) {
        clear();
    }
    m_responses.push_back(std::move(a_response));

    // Reads the stored response, since the parameter has been moved from.
    Rating const rating = m_objectiveFunction.getRating(m_responses.back().m_indicators);
    if (m_maxRating.size() < rating.size() || m_minRating.size() < rating.size()) {
        m_maxRating = rating;
        m_minRating = rating;
    }
    for (std::size_t i = 0; i < rating.size(); ++i) {
        m_maxRating[i] = std::max(m_maxRating[i], rating[i]);
        m_minRating[i] = std::min(m_minRating[i], rating[i]);
    }

    // Computed afresh over all responses, as a new extreme rescales the old ones too and the
    // tallest stack may shrink. With ratings (10, 5) and (20, 3) the partial values are (0, 100)
    // and (100, 0), so the baseline is 100.
    m_yBaseline = 0;
    for (scheduler::Response const& response : m_responses) {
        double sum = 0;
        for (double const value : getPartiallyScaledYValues(response.m_indicators)) {
            sum += value;
        }
        m_yBaseline = std::max(m_yBaseline, sum);
    }
    repaint();
}

unsigned int ProgressInfo::getNmbResponses() const { return static_cast<unsigned int>(m_responses.size()); }

// The index is not checked, and the reference lasts only until responses are added or cleared.
scheduler::Response const& ProgressInfo::getResponse(unsigned int a_index) const { return m_responses[a_index]; }

void ProgressInfo::setCurrentIndex(unsigned int a_index) {
    m_currentIndex = a_index;
    repaint();
}

QRectF ProgressInfo::getBoundingRect() const {
    QRectF result(0, -1, 4, m_yBaseline + 2);
    if (m_responses.empty()) {
        return result;
    }
    double const first = m_useElapsedTime ? m_responses.front().m_statistics.m_elapsedSeconds : 0.0;
    double const last = getXValue(getNmbResponses() - 1);
    result.setX(first);
    if (m_isFinal) {
        result.setWidth(last - first);
    } else {
        // runs ahead to the next square number, so that the view need not be
        // refitted after every response
        double const root = std::trunc(std::sqrt(last)) + 1;
        // Lies strictly beyond the last x: 9 and 10 both give 16, and the extent then stays put
        // until x reaches 16. The right edge is never below 4.
        double const ahead = root * root;
        result.setWidth(ahead - first > 4 - first ? ahead - first : 4 - first);
    }
    return result;
}

double ProgressInfo::getXValue(unsigned int a_index) const {
    return m_useElapsedTime ? m_responses[a_index].m_statistics.m_elapsedSeconds : static_cast<double>(a_index);
}

double ProgressInfo::getYBaseline() const { return m_yBaseline; }

ProgressInfo::Rating ProgressInfo::getPartiallyScaledYValues(scheduler::Indicators const& a_indicators) const {
    Rating result = m_objectiveFunction.getRating(a_indicators);
    std::size_t const nmbLevels = result.size();
    if (m_maxRating.size() != nmbLevels || m_minRating.size() != nmbLevels) {
        BASE_ASSERT(false);
        std::fill(result.begin(), result.end(), 0.0);
        return result;
    }
    for (std::size_t i = 0; i < nmbLevels; ++i) {
        double const range = m_maxRating[i] - m_minRating[i];
        // When all ratings of a level agree there is no range to divide by, so the level adds no
        // height.
        if (scheduler::isEqual(range, 0.0)) {
            result[i] = 0;
            continue;
        }
        double const distance = result[i] - m_minRating[i];
        // With a minimum of 10, a maximum of 30 and a level height of 100, a rating of 15 gives 5
        // * 100 / 20 = 25.
        double value = distance * m_levelHeight / range;
        if (!std::isfinite(value)) {
            // ratings near the largest double: divide first
            value = distance / range * m_levelHeight;
        }
        result[i] = value;
    }
    return result;
}

// The sum includes the level itself, so later levels lie higher up: a baseline of 150 and partial
// values (25, 100) give y values 125 and 25.
ProgressInfo::Rating ProgressInfo::getScaledYValues(scheduler::Indicators const& a_indicators) const {
    Rating result = getPartiallyScaledYValues(a_indicators);
    double sum = 0;
    for (double& value : result) {
        sum += value;
        value = m_yBaseline - sum;
    }
    return result;
}

void ProgressInfo::repaint() {
    static QPen const ratingPen = [] {
        QPen pen = makeCosmeticPen(QColor(0, 0, 0, 195));
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }();
    static std::array<QBrush, 5> const brushes{
        QBrush(QColor(188, 200, 233, 255), Qt::SolidPattern), QBrush(QColor(147, 169, 207, 255), Qt::SolidPattern),
        QBrush(QColor(79, 129, 189, 255), Qt::SolidPattern), QBrush(QColor(69, 114, 167, 255), Qt::SolidPattern),
        QBrush(QColor(57, 96, 142, 255), Qt::SolidPattern)};

    m_scene.clear();
    if (m_responses.empty()) {
        return;
    }
    bool const completed = m_responses.back().m_statistics.completedConstruction();
    std::vector<Rating> yValues;
    yValues.reserve(m_responses.size());
    for (scheduler::Response const& response : m_responses) {
        yValues.push_back(getScaledYValues(response.m_indicators));
    }
    double const xMax = getXValue(getNmbResponses() - 1);

    std::size_t const nmbLevels = m_minRating.size();
    std::vector<QPolygonF> lines;
    lines.reserve(nmbLevels);
    // Runs from the last level to the first. Each area reaches down to the baseline, so the
    // tallest must be added first and the lower ones painted over it, leaving a band of each
    // visible.
    for (std::size_t pass = 0; pass < nmbLevels; ++pass) {
        std::size_t const level = nmbLevels - 1 - pass;
        auto const yOf = [&yValues, level](std::size_t a_response) {
            Rating const& values = yValues[a_response];
            return level < values.size() ? values[level] : 0.0;
        };
        QPolygonF line;
        QPolygonF area;
        for (std::size_t i = 0; i < m_responses.size(); ++i) {
            double const x = getXValue(static_cast<unsigned int>(i));
            bool const inArea = m_responses[i].m_statistics.completedConstruction();
            if (i > 0) {
                // A rating holds until the next response: y 100 at x 0 and y 40 at x 1 give the
                // points (0, 100), (1, 100), (1, 40).
                QPointF const step(x, yOf(i - 1));
                line << step;
                if (inArea) {
                    area << step;
                }
            }
            QPointF const point(x, yOf(i));
            line << point;
            if (inArea) {
                area << point;
            }
        }
        lines.push_back(line);
        if (completed && !area.isEmpty()) {
            double const areaBegin = area.front().x();
            // Closes the area along the baseline, back to the first response with a completed
            // construction; earlier ones get a line but no shading.
            area << QPointF(xMax, m_yBaseline) << QPointF(areaBegin, m_yBaseline);
            m_scene.addPolygon(area, QPen(Qt::transparent), brushes[pass % brushes.size()]);
        }
    }
    // The lines are added after all areas, which would otherwise cover them.
    for (QPolygonF const& line : lines) {
        QPainterPath path;
        path.moveTo(line.front());
        for (int i = 1; i < line.size(); ++i) {
            path.lineTo(line[i]);
        }
        m_scene.addPath(path, ratingPen, QBrush());
    }
    repaintResult(m_currentIndex);
}

// Adds the marker without removing an earlier one; the full redraw clears the scene first and
// calls this last, so that the marker lies on top.
void ProgressInfo::repaintResult(unsigned int a_index) {
    static QBrush const blackBrush(QColor(0, 0, 0, 63), Qt::SolidPattern);
    static QBrush const redBrush(QColor(192, 0, 0, 63), Qt::SolidPattern);
    static QBrush const greenBrush(QColor(0, 127, 0, 63), Qt::SolidPattern);
    static QBrush const orangeBrush(QColor(255, 127, 0, 63), Qt::SolidPattern);
    if (a_index >= m_responses.size()) {
        return;
    }
    double const x1 = getXValue(a_index);
    // The shaded span ends where the next response begins; the last response has none after it and
    // is marked by the line alone.
    double const x2 = a_index + 1 == m_responses.size() ? x1 : getXValue(a_index + 1);
    QBrush const* brush = &blackBrush;
    switch (m_responses[a_index].m_type) {
        case scheduler::ResponseType::Initial:
        case scheduler::ResponseType::Final:
            brush = &redBrush;
            break;
        case scheduler::ResponseType::Improved:
            brush = &greenBrush;
            break;
        case scheduler::ResponseType::Intermediate:
            brush = &orangeBrush;
            break;
        default:
            break;
    }
    m_scene.addRect(QRectF(x1, 0, x2 - x1, m_yBaseline), makeCosmeticPen(QColor(0, 0, 0, 0)), *brush);
    m_scene.addLine(x1, 0, x1, m_yBaseline, makeCosmeticPen(QColor(170, 0, 0, 255)));
}

}  // namespace calvora
