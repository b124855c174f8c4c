/*
 * Compares indicators within a tolerance and prints them as one line of text.
 */
#include "zqVeltrinAdapter/Indicators.h"

#include <ostream>
#include <sstream>

#include "scheduler/model/realEquality.h"

namespace zqVeltrinAdapter {

bool Indicators::operator==(Indicators const& a_other) const {
    // Equality within a tolerance is not transitive: a may equal b and b equal c while a differs
    // from c.
    return scheduler::isEqual(numberOfMoves, a_other.numberOfMoves) &&
           scheduler::isEqual(targetSatisfactionIndicator, a_other.targetSatisfactionIndicator) &&
           scheduler::isEqual(xFactor, a_other.xFactor) &&
           scheduler::isEqual(weightedNumberOfMoves, a_other.weightedNumberOfMoves);
}

std::string Indicators::toString() const {
    // A fresh stream prints six significant digits, so 1234567 shows as 1.23457e+06 and unequal
    // indicators can give equal text.
    std::ostringstream text;
    text << "numberOfMoves: " << numberOfMoves << " targetSatisfactionIndicator: " << targetSatisfactionIndicator
         << " xFactor: " << xFactor << " weightedNumberOfMoves: " << weightedNumberOfMoves;
    return text.str();
}

std::ostream& operator<<(std::ostream& a_stream, Indicators const& a_indicators) {
    return a_stream << a_indicators.toString();
}

}  // namespace zqVeltrinAdapter
