#pragma once

#include <QColor>

namespace calvora {

// Colour scales for the values of the Gantt chart's colour criterion. The
// range of a scale is the smallest and the largest value passed to prepare.
class ColorBrewer {
public:
    enum class Mode { Qualitative = 0, Diverging = 1, Reds = 2, Blues = 3, RedToYellow = 4 };

    // Widens the range to include the value.
    void prepare(double a_value);
    // The colour of the value on the mode's scale; an invalid colour for an
    // unknown mode.
    QColor getColor(Mode a_mode, double a_value) const;
    // Entry a_index modulo 12 of the twelve-colour qualitative palette.
    static QColor const& getDiscreteColor(unsigned int a_index);

private:
    double m_min = 1.7976931348623157e308;
    double m_max = -1.7976931348623157e308;
};

}  // namespace calvora
