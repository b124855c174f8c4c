#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/optional/optional.hpp>

#include "zqVeltrinAdapter/DateTime.h"
#include "zqVeltrinAdapter/Duration.h"
#include "zqVeltrinAdapter/InputLot.h"
#include "zqVeltrinAdapter/InputProductionTarget.h"

namespace zqVeltrinAdapter {

// The values of a site configuration file ("KEY=value" lines).
class InputConfiguration {
public:
    InputConfiguration() = default;
    // Reads and checks the file; the input and output directories must exist.
    explicit InputConfiguration(boost::filesystem::path const& a_path);

    // The weight of the lot's priority class; without a class its Priority.
    double getLotWeight(InputLot const& a_lot) const;
    // The weight of focus (F) or shift-online (S) moves; 1.0 for any other type.
    double getTargetWeight(boost::optional<InputProductionTarget::ProductionTargetType> const& a_type) const;
    // The key that sets getTargetWeight of the type; empty for a type no key weighs.
    static std::string getTargetWeightKey(boost::optional<InputProductionTarget::ProductionTargetType> const& a_type);

    boost::filesystem::path m_inputDataPath;
    boost::filesystem::path m_outputDataPath;
    boost::filesystem::path m_schedulerParametersPath;
    DateTime m_originOfTheSchedule;
    Duration m_movesWindow{base::Duration(10800)};
    Duration m_solvingDuration{base::Duration(180)};
    double m_weightOfMovesCriterion = 1.0;
    double m_weightOfCycleTimeCriterion = 1.0;
    double m_weightOfTargetSatisfactionIndicatorCriterion = 1.0;
    double m_weightOfMaskTransfersCriterion = 1.0;
    double m_weightForHighPriorityLots = 3.0;
    double m_weightForStandardPriorityLots = 2.0;
    double m_weightForCustomerPriorityLots = 1.0;
    double m_weightForFocusMoves = 1.0;
    double m_weightForShiftOnlineMoves = 1.0;
    double m_alphaForTargetSatisfactionIndicator = 1.0;
    bool m_skipHold = false;
    char m_inputFilesValuesSeparator = ';';
};

// The key and the value of a "KEY=value" line (the value ends at a second
// '='); none for a line without '='.
boost::optional<std::pair<std::string, std::string>> splitSetting(std::string const& a_line);

// Hands a_take the number and the text of each line of a configuration file,
// one after the other, without a UTF-8 byte-order mark before the first one;
// the empty lines that follow an empty line are taken with it at once and
// handed to a_takeEmptyRun with the first one's number and their count.
// A file that cannot be opened or read, or that holds what no text file holds
// (a NUL byte, a line longer than SiteTextBuffer::LONGEST_LINE), raises
// base::Exception naming it and the place, before that line is handed out.
void readConfigurationLines(boost::filesystem::path const& a_path,
                            std::function<void(unsigned, std::string const&)> const& a_take,
                            std::function<void(unsigned, std::uint64_t)> const& a_takeEmptyRun);

}  // namespace zqVeltrinAdapter
