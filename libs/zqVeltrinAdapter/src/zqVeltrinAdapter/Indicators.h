#pragma once

#include <iosfwd>
#include <limits>
#include <string>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

namespace zqVeltrinAdapter {

// The site indicators of one solution.
struct Indicators {
    // Weighted mean over the lot route steps of cycle time / shortest duration.
    double xFactor = std::numeric_limits<double>::max();
    // Moves within the horizon, each wafer weighted by its lot's weight.
    double weightedNumberOfMoves = 0.0;
    // Moves within the horizon: wafers, each step by its share in the horizon.
    double numberOfMoves = 0.0;
    double targetSatisfactionIndicator = 0.0;

    // Member by member within the model's relative tolerance of 2^-51.
    bool operator==(Indicators const& a_other) const;
    bool operator!=(Indicators const& a_other) const { return !(*this == a_other); }
    // "numberOfMoves: <v> targetSatisfactionIndicator: <v> xFactor: <v> weightedNumberOfMoves: <v>"
    std::string toString() const;

    static std::string persistence_getRootName() { return "Indicators"; }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int /*version*/) {
        a_archive& boost::serialization::make_nvp("numberOfMoves", numberOfMoves);
        a_archive& boost::serialization::make_nvp("targetSatisfactionIndicator", targetSatisfactionIndicator);
        a_archive& boost::serialization::make_nvp("xFactor", xFactor);
        a_archive& boost::serialization::make_nvp("weightedNumberOfMoves", weightedNumberOfMoves);
    }
};

std::ostream& operator<<(std::ostream& a_stream, Indicators const& a_indicators);

}  // namespace zqVeltrinAdapter

BOOST_CLASS_VERSION(zqVeltrinAdapter::Indicators, 0)
