/*
 * Maps numbers to colours on a scale that spans the values seen so far. Callers pass their values
 * to prepare first and then ask getColor, which needs its value inside that range; a later prepare
 * can widen the range and so shift the colours of earlier values. getDiscreteColor needs no range,
 * as it picks from a fixed palette.
 */
#include "calvora/shell/ColorBrewer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/core/AssertionChecker.h"
#include "scheduler/model/realEquality.h"

namespace calvora {

namespace {

// trunc(a_numerator * a_scale / a_denominator), the product formed first.
int scaled(double a_numerator, double a_scale, double a_denominator) {
    return static_cast<int>(a_numerator * a_scale / a_denominator);
}

}  // namespace

void ColorBrewer::prepare(double a_value) {
    if (a_value < m_min) {
        m_min = a_value;
    }
    if (a_value > m_max) {
        m_max = a_value;
    }
}

QColor ColorBrewer::getColor(Mode a_mode, double a_value) const {
    // Without a call of prepare m_min lies above m_max, so this check fails for any value; it
    // fails for NaN too, which compares false.
    BASE_ASSERT(m_min <= a_value && a_value <= m_max);
    double const d = a_value - m_min;
    double const r = m_max - m_min;
    switch (a_mode) {
        case Mode::Qualitative:
            // Takes everything below zero, so the index formed next is not negative: 14.7 becomes
            // 14, and 14 modulo 12 gives entry 2.
            if (a_value < 0) {
                return QColor(255, 255, 255, 255);
            }
            // the palette index of trunc(v), also for values beyond the unsigned range
            return getDiscreteColor(static_cast<unsigned int>(std::fmod(std::trunc(a_value), 12.0)));
        case Mode::Diverging:
            if (a_value > 0) {
                int const g = scaled(std::min(a_value, m_max), 255, m_max);
                return QColor(255, 255 - g, 255 - g, 255);
            }
            if (scheduler::isEqual(m_min, 0.0)) {
                return QColor(255, 255, 255, 255);
            } else {
                // The signs of value and m_min cancel out, so g is not negative: -3 with m_min =
                // -4 gives 191 and the colour (64, 255, 64).
                int const g = scaled(std::max(a_value, m_min), 255, m_min);
                return QColor(255 - g, 255, 255 - g, 255);
            }
        case Mode::Reds:
            if (a_value <= m_min) {
                return QColor(255, 255, 255, 0);
            }
            if (scheduler::isEqual(m_min, m_max)) {
                return QColor(255, 255, 255, 255);
            } else {
                int const i = scaled(d, 255, r);
                return QColor(255 - i / 6, 255 - i, 255 - i, 255);
            }
        case Mode::Blues:
            // With a single value in the range r is 0, which must not reach scaled as the divisor.
            if (scheduler::isEqual(m_min, m_max)) {
                return QColor(255, 255, 255, 255);
            }
            return QColor(255 - scaled(d, 198, r), 255 - scaled(d, 159, r), 255 - scaled(d, 113, r), 255);
        case Mode::RedToYellow:
            if (a_value <= m_min) {
                return QColor(255, 255, 255, 0);
            }
            if (scheduler::isEqual(m_min, m_max)) {
                return QColor(255, 255, 204, 255);
            }
            // Runs from (227, 26, 28) just above m_min to (255, 255, 204) at m_max, the colour
            // that the equal case above returns.
            return QColor(227 + scaled(d, 28, r), 26 + scaled(d, 229, r), 28 + scaled(d, 176, r), 255);
    }
    return QColor();
}

QColor const& ColorBrewer::getDiscreteColor(unsigned int a_index) {
    static std::array<QColor, 12> const brushes{
        QColor(141, 211, 199), QColor(255, 255, 179), QColor(190, 186, 218), QColor(251, 128, 114),
        QColor(128, 177, 211), QColor(253, 180, 98),  QColor(179, 222, 105), QColor(252, 205, 229),
        QColor(217, 217, 217), QColor(188, 128, 189), QColor(204, 235, 197), QColor(255, 237, 111)};
    return brushes[a_index % brushes.size()];
}

}  // namespace calvora
