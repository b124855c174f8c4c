#include "zqVeltrinAdapter/InputConfiguration.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <boost/filesystem/operations.hpp>

#include "base/raise.h"
#include "base/stringtools.h"
#include "zqVeltrinAdapter/BoolTranslator.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/LineParser.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/numberText.h"
#include "zqVeltrinAdapter/rowLocation.h"
#include "zqVeltrinAdapter/textStream.h"

namespace zqVeltrinAdapter {

namespace {

namespace fs = boost::filesystem;
using base::stringtools::concat;

using ValueTable = std::unordered_map<std::string, std::string>;

bool isOnlyBlanks(std::string const& a_text) {
    for (char const character : a_text) {
        if (!isBlank(character)) {
            return false;
        }
    }
    return true;
}

// The value of a key that is given: present and not empty.
boost::optional<std::string> findValue(ValueTable const& a_values, std::string const& a_key) {
    auto const entry = a_values.find(a_key);
    if (entry == a_values.end() || entry->second.empty()) {
        return boost::none;
    }
    return entry->second;
}

void readDirectory(ValueTable const& a_values, std::string const& a_key, std::string const& a_name, fs::path& a_path) {
    if (auto const value = findValue(a_values, a_key)) {
        a_path = *value;
    }
    if (!fs::exists(a_path)) {
        base::raise<Exception>(concat(a_name, " directory ", a_path, " does not exist."));
    }
    if (!fs::is_directory(a_path)) {
        base::raise<Exception>(concat(a_path, " is not a directory."));
    }
}

void readReal(ValueTable const& a_values, std::string const& a_key, double& a_member) {
    if (auto const value = findValue(a_values, a_key)) {
        if (!isOnlyBlanks(*value)) {
            a_member = readLeadingDecimal(*value).value_or(0.0);
        }
    }
}

// A real number of units, cut toward zero to whole seconds. A count out of
// range raises naming the file's line.
void readSeconds(fs::path const& a_path, ValueTable const& a_values, std::string const& a_key,
                 double a_secondsPerUnit, Duration& a_member) {
    auto const value = findValue(a_values, a_key);
    if (!value || isOnlyBlanks(*value)) {
        return;
    }
    double const seconds = std::trunc(readLeadingDecimal(*value).value_or(0.0) * a_secondsPerUnit);
    if (!(seconds >= 0.0 && seconds <= static_cast<double>(base::Duration::INFINITE_SECONDS))) {
        rowLocation::located(
            [seconds] {
                base::Duration::raiseInvalid(
                    static_cast<std::int64_t>(std::fmax(std::fmin(seconds, 9.2e18), -9.2e18)));
            },
            [&] { return rowLocation::ofKey(a_path, a_key); });
    }
    a_member = base::Duration(static_cast<base::Duration::Rep>(seconds));
}

ValueTable readValueTable(fs::path const& a_path) {
    ValueTable values;
    std::istringstream text = openText(a_path);
    LineParser lines(text);
    while (lines) {
        std::string const line = lines.getLine();
        auto setting = splitSetting(line);
        if (!setting) {
            BASE_LOG(getLogger(), warning) << "Configuration parameter " << line
                                           << " is not given a corresponding value in the file " << a_path.string();
            continue;
        }
        values[setting->first] = std::move(setting->second);
    }
    return values;
}

}  // namespace

boost::optional<std::pair<std::string, std::string>> splitSetting(std::string const& a_line) {
    std::string::size_type const firstEqual = a_line.find('=');
    if (firstEqual == std::string::npos) {
        return boost::none;
    }
    std::string::size_type const secondEqual = a_line.find('=', firstEqual + 1);
    std::string::size_type const valueEnd = secondEqual == std::string::npos ? a_line.size() : secondEqual;
    return std::make_pair(a_line.substr(0, firstEqual), a_line.substr(firstEqual + 1, valueEnd - firstEqual - 1));
}

InputConfiguration::InputConfiguration(fs::path const& a_path) {
    BASE_LOG(getLogger(), trace) << "Start Reading  configuration file";
    if (!fs::exists(a_path)) {
        base::raise<Exception>(concat("Configuration file ", a_path, " does not exist."));
    }
    if (!fs::is_regular_file(a_path)) {
        base::raise<Exception>(concat(a_path, " is not a file."));
    }
    ValueTable const values = readValueTable(a_path);

    readDirectory(values, "INPUT_DATA_PATH", "Input", m_inputDataPath);
    readDirectory(values, "OUTPUT_DATA_PATH", "Output", m_outputDataPath);
    if (auto const value = findValue(values, "SCHEDULER_PARAMETERS_PATH")) {
        m_schedulerParametersPath = *value;
    }
    if (auto const value = findValue(values, "ORIGIN_OF_THE_SCHEDULE")) {
        if (auto const origin = DateTime::Translator().get_value(*value)) {
            m_originOfTheSchedule = *origin;
        }
    }
    readSeconds(a_path, values, "MOVES_WINDOW_IN_HOURS", 3600.0, m_movesWindow);
    readSeconds(a_path, values, "SOLVING_DURATION_IN_SECONDS", 1.0, m_solvingDuration);
    readReal(values, "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", m_weightOfMovesCriterion);
    readReal(values, "WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
             m_weightOfCycleTimeCriterion);
    readReal(values, "WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
             m_weightOfTargetSatisfactionIndicatorCriterion);
    readReal(values, "WEIGHT_OF_\"MASKTRANSFERS\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
             m_weightOfMaskTransfersCriterion);
    readReal(values, "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", m_weightForHighPriorityLots);
    readReal(values, "WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", m_weightForStandardPriorityLots);
    readReal(values, "WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", m_weightForCustomerPriorityLots);
    readReal(values, "WEIGHT_FOR_FOCUS_MOVES", m_weightForFocusMoves);
    readReal(values, "WEIGHT_FOR_SHIFTONLINE_MOVES", m_weightForShiftOnlineMoves);
    readReal(values, "ALPHA_FOR_TARGET_SATISFACTION_INDICATOR", m_alphaForTargetSatisfactionIndicator);
    if (auto const value = findValue(values, "SKIP_HOLD")) {
        m_skipHold = BoolTranslator().get_value(*value).value_or(false);
    }
    if (auto const value = findValue(values, "INPUT_FILES_VALUES_SEPARATOR")) {
        for (char const character : *value) {
            if (!isBlank(character)) {
                m_inputFilesValuesSeparator = character;
                break;
            }
        }
    }
    BASE_LOG(getLogger(), trace) << "Finish Reading  configuration file";
}

double InputConfiguration::getLotWeight(InputLot const& a_lot) const {
    if (!a_lot.m_priorityClass) {
        return static_cast<double>(a_lot.m_priority);
    }
    switch (*a_lot.m_priorityClass) {
        case InputLot::LotPriorityClass::High_PIT:
            return m_weightForHighPriorityLots;
        case InputLot::LotPriorityClass::Standard_PIT:
            return m_weightForStandardPriorityLots;
        case InputLot::LotPriorityClass::Customer_PIT:
            return m_weightForCustomerPriorityLots;
    }
    return static_cast<double>(a_lot.m_priority);
}

double InputConfiguration::getTargetWeight(
    boost::optional<InputProductionTarget::ProductionTargetType> const& a_type) const {
    if (a_type == InputProductionTarget::ProductionTargetType::F) {
        return m_weightForFocusMoves;
    }
    if (a_type == InputProductionTarget::ProductionTargetType::S) {
        return m_weightForShiftOnlineMoves;
    }
    return 1.0;
}

}  // namespace zqVeltrinAdapter
