#include "zqVeltrinAdapter/InputConfiguration.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>

#include <boost/filesystem/operations.hpp>

#include "base/core/raise.h"
#include "base/core/stringtools.h"
#include "base/files/fileAccess.h"
#include "base/text/CountedWarning.h"
#include "base/text/storableText.h"
#include "importer/LineParser.h"
#include "zqVeltrinAdapter/BoolTranslator.h"
#include "zqVeltrinAdapter/enumerationText.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/numberText.h"
#include "zqVeltrinAdapter/SiteTextBuffer.h"
#include "zqVeltrinAdapter/rowLocation.h"
#include "zqVeltrinAdapter/textExcerpt.h"

namespace zqVeltrinAdapter {

namespace {

namespace fs = boost::filesystem;
using base::stringtools::concat;

// The value of a key (up to a second '=') and the number of its line.
struct Setting {
    std::string value;
    unsigned line = 0;
};

using ValueTable = std::unordered_map<std::string, Setting>;

char const* const BYTE_ORDER_MARK = "\xEF\xBB\xBF";

char const* const KEYS[] = {"INPUT_DATA_PATH",
                            "OUTPUT_DATA_PATH",
                            "SCHEDULER_PARAMETERS_PATH",
                            "ORIGIN_OF_THE_SCHEDULE",
                            "MOVES_WINDOW_IN_HOURS",
                            "SOLVING_DURATION_IN_SECONDS",
                            "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
                            "WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
                            "WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
                            "WEIGHT_OF_\"MASKTRANSFERS\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
                            "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR",
                            "WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR",
                            "WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR",
                            "WEIGHT_FOR_FOCUS_MOVES",
                            "WEIGHT_FOR_SHIFTONLINE_MOVES",
                            "ALPHA_FOR_TARGET_SATISFACTION_INDICATOR",
                            "SKIP_HOLD",
                            "INPUT_FILES_VALUES_SEPARATOR"};

bool isKnownKey(std::string const& a_key) {
    return std::find(std::begin(KEYS), std::end(KEYS), a_key) != std::end(KEYS);
}

bool isOnlyBlanks(std::string const& a_text) {
    for (char const character : a_text) {
        if (!isBlank(character)) {
            return false;
        }
    }
    return true;
}

std::string numberText(double a_number) {
    std::ostringstream text;
    text << a_number;
    return text.str();
}

// The settings of a site configuration file by key, each from the last line
// that sets it. Lines whose text is not taken (no '=', an unknown key, text
// after a second '=', a key set again) are warned about with their line.
class Settings {
public:
    explicit Settings(fs::path const& a_path) : m_path(a_path) {
        // Lines not taken: of each kind the first few are told, the others
        // counted (base::CountedWarning).
        std::string const file = a_path.string();
        base::CountedWarning noValue(getLogger(), file, "no value");
        base::CountedWarning unknownKey(getLogger(), file, "unknown key");
        base::CountedWarning secondEqualSign(getLogger(), file, "second equal sign");
        base::CountedWarning repeatedKey(getLogger(), file, "repeated key");
        readConfigurationLines(a_path, [&](unsigned a_lineNumber, std::string const& a_line) {
            auto setting = splitSetting(a_line);
            if (!setting) {
                noValue.add(a_lineNumber, [&] {
                    return concat("Configuration parameter ", excerpt(a_line),
                                  " is not given a corresponding value in the file ", a_path.string(), " (line ",
                                  a_lineNumber, ')');
                });
                return;
            }
            std::string const& key = setting->first;
            auto const text = [&] { return a_line.substr(key.size() + 1); };
            if (!isKnownKey(key)) {
                unknownKey.add(a_lineNumber, [&] {
                    return "Unknown configuration parameter ignored" +
                           rowLocation::ofSetting(a_path, a_lineNumber, key, text());
                });
                return;
            }
            if (key.size() + 1 + setting->second.size() != a_line.size()) {
                secondEqualSign.add(a_lineNumber, [&] {
                    return "Text after a second '=' ignored" + rowLocation::ofSetting(a_path, a_lineNumber, key, text());
                });
            }
            Setting& entry = m_values[key];
            if (entry.line != 0) {
                repeatedKey.add(a_lineNumber, [&] {
                    return "Configuration parameter given more than once; the last line is in force" +
                           rowLocation::ofSetting(a_path, a_lineNumber, key, text(), entry.line);
                });
            }
            entry = Setting{std::move(setting->second), a_lineNumber};
        }, [&](unsigned a_firstLine, std::uint64_t a_count) {
            noValue.addRun(a_firstLine, a_count, [&](std::uint64_t a_lineNumber) {
                return concat("Configuration parameter  is not given a corresponding value in the file ",
                              a_path.string(), " (line ", a_lineNumber, ')');
            });
        });
        noValue.tell();
        unknownKey.tell();
        secondEqualSign.tell();
        repeatedKey.tell();
    }

    // The setting of a key that is given: present and not empty.
    Setting const* find(std::string const& a_key) const {
        Setting const* const setting = findLine(a_key);
        return setting == nullptr || setting->value.empty() ? nullptr : setting;
    }

    // The setting of a key that a line gives, also with an empty value.
    Setting const* findLine(std::string const& a_key) const {
        auto const entry = m_values.find(a_key);
        return entry == m_values.end() ? nullptr : &entry->second;
    }

    void warn(std::string const& a_text, std::string const& a_key, Setting const& a_setting) const {
        BASE_LOG(getLogger(), warning) << a_text << where(a_key, a_setting);
    }

    fs::path const& path() const { return m_path; }

    std::string where(std::string const& a_key, Setting const& a_setting) const {
        return rowLocation::ofSetting(m_path, a_setting.line, a_key, a_setting.value);
    }

private:
    fs::path m_path;
    ValueTable m_values;
};

// A directory that is missing or no directory is refused naming the line
// that gives it, or saying that no line does.
void readDirectory(Settings const& a_settings, std::string const& a_key, std::string const& a_name, fs::path& a_path) {
    Setting const* const setting = a_settings.find(a_key);
    if (setting != nullptr) {
        a_path = setting->value;
    }
    // An empty value is named with its line.
    Setting const* const line = a_settings.findLine(a_key);
    std::string const where = line != nullptr ? a_settings.where(a_key, *line)
                                              : rowLocation::ofMissingKey(a_settings.path(), a_key);
    // The path as its line gives it, shown as the line's value is.
    std::string const shownPath = concat(fs::path(excerpt(a_path.string())));
    if (a_path.native().size() >= PATH_MAX) {
        base::raise<Exception>(concat("Cannot access ", shownPath, ": ", base::systemReason(ENAMETOOLONG), where));
    }
    fs::file_status const status = base::statusOf(a_path);
    if (!fs::exists(status)) {
        base::raise<Exception>(concat(a_name, " directory ", shownPath, " does not exist.", where));
    }
    if (!fs::is_directory(status)) {
        base::raise<Exception>(concat(shownPath, " is not a directory.", where));
    }
}

// What a real-valued key may hold: any real number, or, for a weight that the
// scheduler uses, a finite one that is not negative. The scheduler refuses a
// negative criterion or target weight, a negative lot weight would give
// negative scores and priorities, and an infinite weight leaves it no finite
// rating.
enum class Reals { Any, FiniteNotNegative };

// A value that does not begin with a number reads as 0; text after the number
// is ignored. Both are warned about, as is a number beyond the reals' range
// where it is allowed; a number that a_allowed excludes is refused.
void readReal(Settings const& a_settings, std::string const& a_key, double& a_member, Reals a_allowed = Reals::Any) {
    Setting const* setting = a_settings.find(a_key);
    if (setting == nullptr || isOnlyBlanks(setting->value)) {
        return;
    }
    std::string::size_type end = 0;
    auto const number = readLeadingDecimal(setting->value, &end);
    a_member = number.value_or(0.0);
    if (a_allowed == Reals::FiniteNotNegative && (std::isinf(a_member) || a_member < 0.0)) {
        base::raise<Exception>("Weight must not be negative or infinite" + a_settings.where(a_key, *setting));
    }
    if (!number) {
        a_settings.warn("Value without a number read as 0", a_key, *setting);
    } else if (!std::isfinite(*number)) {
        a_settings.warn("Number beyond the range of real numbers read as " + numberText(*number), a_key, *setting);
    } else if (!isBlankFrom(setting->value, end)) {
        a_settings.warn("Text after the number ignored, read as " + numberText(*number), a_key, *setting);
    }
}

// A real number of units, cut toward zero to whole seconds. A count out of
// range raises naming the file's line. A value without a number reads as 0
// units, and a fraction of a second is dropped, each with a warning.
void readSeconds(Settings const& a_settings, std::string const& a_key, double a_secondsPerUnit,
                 std::string const& a_unit, Duration& a_member) {
    Setting const* setting = a_settings.find(a_key);
    if (setting == nullptr || isOnlyBlanks(setting->value)) {
        return;
    }
    std::string::size_type end = 0;
    auto const number = readLeadingDecimal(setting->value, &end);
    if (!number) {
        a_settings.warn("Value without a number read as 0 " + a_unit, a_key, *setting);
    }
    double const seconds = std::trunc(number.value_or(0.0) * a_secondsPerUnit);
    if (!(seconds >= 0.0 && seconds <= static_cast<double>(base::Duration::INFINITE_SECONDS))) {
        rowLocation::located(
            [seconds] {
                base::Duration::raiseInvalid(
                    static_cast<std::int64_t>(std::fmax(std::fmin(seconds, 9.2e18), -9.2e18)));
            },
            [&] { return a_settings.where(a_key, *setting); });
    }
    // A product such as 1.1 x 3600 may lie a rounding error above the whole
    // seconds it stands for.
    double const exact = number.value_or(0.0) * a_secondsPerUnit;
    bool const cut = std::fabs(exact - seconds) > 1e-9 * std::fmax(1.0, std::fabs(exact));
    std::string const readAs = "read as " + std::to_string(static_cast<long long>(seconds)) + " seconds";
    if (number && !isBlankFrom(setting->value, end)) {
        a_settings.warn("Text after the number ignored" +
                            (cut ? " and the fraction of a second dropped, " + readAs
                                 : ", read as " + numberText(*number) + ' ' + a_unit),
                        a_key, *setting);
    } else if (cut) {
        // A solving duration of 0.9 ends the run at once: the warning says why.
        a_settings.warn("Fraction of a second dropped, " + readAs, a_key, *setting);
    }
    a_member = base::Duration(static_cast<base::Duration::Rep>(seconds));
}

// The keys the run uses whose absence, empty or blank value leaves a default,
// with that default. The directories are refused when not given, and a missing
// origin is told where the horizon is computed.
struct KeyDefault {
    char const* m_key;
    char const* m_default;
};
KeyDefault const DEFAULTS[] = {
    {"SCHEDULER_PARAMETERS_PATH", "no parameter file: the run only constructs solutions"},
    {"MOVES_WINDOW_IN_HOURS", "3 hours"},
    {"SOLVING_DURATION_IN_SECONDS", "180 seconds"},
    {"WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", "1"},
    {"WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", "1"},
    {"WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", "1"},
    {"WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "3"},
    {"WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "2"},
    {"WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", "1"},
    {"WEIGHT_FOR_FOCUS_MOVES", "1"},
    {"WEIGHT_FOR_SHIFTONLINE_MOVES", "1"},
    {"ALPHA_FOR_TARGET_SATISFACTION_INDICATOR", "1"}};

// An empty or blank value of such a key draws a warning with its line; the
// keys no line gives draw one warning naming them all. A blank parameter path
// stays a path, which cannot be read (told when it is loaded).
void warnAboutDefaults(Settings const& a_settings) {
    std::vector<std::string> missing;
    for (KeyDefault const& entry : DEFAULTS) {
        Setting const* const setting = a_settings.findLine(entry.m_key);
        if (setting == nullptr) {
            missing.push_back(concat(entry.m_key, " (", entry.m_default, ')'));
        } else if (setting->value.empty()) {
            a_settings.warn(concat("Empty value, default used: ", entry.m_default), entry.m_key, *setting);
        } else if (isOnlyBlanks(setting->value) && std::string(entry.m_key) != "SCHEDULER_PARAMETERS_PATH") {
            a_settings.warn(concat("Blank value, default used: ", entry.m_default), entry.m_key, *setting);
        }
    }
    if (!missing.empty()) {
        BASE_LOG(getLogger(), warning) << (missing.size() == 1 ? "Key not given, default used: "
                                                                : "Keys not given, defaults used: ")
                                       << base::stringtools::join(missing, ", ") << " (file " << a_settings.path()
                                       << ": no line gives " << (missing.size() == 1 ? "it)" : "them)");
    }
}

}  // namespace

void readConfigurationLines(fs::path const& a_path, std::function<void(unsigned, std::string const&)> const& a_take,
                            std::function<void(unsigned, std::uint64_t)> const& a_takeEmptyRun) {
    SiteTextBuffer text(a_path);
    std::istream stream(&text);
    importer::LineParser parser(stream);
    for (unsigned lineNumber = 1; parser; ++lineNumber) {
        std::string line = parser.getLine();
        if (text.stopsIn(lineNumber)) {
            break;
        }
        if (lineNumber == 1 && line.compare(0, 3, BYTE_ORDER_MARK) == 0) {
            line.erase(0, 3);
        }
        a_take(lineNumber, line);
        if (line.empty()) {
            std::uint64_t const nmbEmpty = parser.takeEmptyLines();
            if (nmbEmpty > 0) {
                a_takeEmptyRun(lineNumber + 1, nmbEmpty);
                lineNumber += static_cast<unsigned>(nmbEmpty);
            }
        }
    }
    if (text.getStop() != SiteTextBuffer::Stop::None) {
        text.raiseStop(a_path);
    }
}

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
    fs::file_status const status = base::statusOf(a_path);
    if (!fs::exists(status)) {
        base::raise<Exception>(concat("Configuration file ", a_path, " does not exist."));
    }
    if (!fs::is_regular_file(status)) {
        base::raise<Exception>(concat(a_path, " is not a file."));
    }
    Settings const settings(a_path);

    readDirectory(settings, "INPUT_DATA_PATH", "Input", m_inputDataPath);
    readDirectory(settings, "OUTPUT_DATA_PATH", "Output", m_outputDataPath);
    if (auto const setting = settings.find("SCHEDULER_PARAMETERS_PATH")) {
        m_schedulerParametersPath = setting->value;
    }
    if (auto const setting = settings.find("ORIGIN_OF_THE_SCHEDULE")) {
        // A date-time outside the range the system holds is refused with the line.
        auto const origin = rowLocation::located([&] { return DateTime::Translator().get_value(setting->value); },
                                                 [&] { return settings.where("ORIGIN_OF_THE_SCHEDULE", *setting); });
        if (origin) {
            m_originOfTheSchedule = *origin;
            std::string const irregularity = describeIrregularDateTime(setting->value);
            if (!irregularity.empty()) {
                settings.warn(irregularity + ", read as " + *DateTime::Translator().put_value(*origin),
                              "ORIGIN_OF_THE_SCHEDULE", *setting);
            }
        } else {
            settings.warn("Date-time that cannot be read ignored", "ORIGIN_OF_THE_SCHEDULE", *setting);
        }
    }
    readSeconds(settings, "MOVES_WINDOW_IN_HOURS", 3600.0, "hours", m_movesWindow);
    // Without a number the run ends at once, saving nothing: the warning says why.
    readSeconds(settings, "SOLVING_DURATION_IN_SECONDS", 1.0, "seconds", m_solvingDuration);
    readReal(settings, "WEIGHT_OF_\"MOVES\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE", m_weightOfMovesCriterion,
             Reals::FiniteNotNegative);
    readReal(settings, "WEIGHT_OF_\"CYCLETIME\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
             m_weightOfCycleTimeCriterion, Reals::FiniteNotNegative);
    readReal(settings, "WEIGHT_OF_\"TargetSatisfactionIndicator\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
             m_weightOfTargetSatisfactionIndicatorCriterion, Reals::FiniteNotNegative);
    readReal(settings, "WEIGHT_OF_\"MASKTRANSFERS\"_CRITERION_ONLY_USED_IN_MULTICRITERIA_MODE",
             m_weightOfMaskTransfersCriterion);
    // Lot weights scale the lots' scores and become the priorities of the
    // solution's steps, which are counts.
    readReal(settings, "WEIGHT_FOR_HIGH_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", m_weightForHighPriorityLots,
             Reals::FiniteNotNegative);
    readReal(settings, "WEIGHT_FOR_STANDARD_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", m_weightForStandardPriorityLots,
             Reals::FiniteNotNegative);
    readReal(settings, "WEIGHT_FOR_CUSTOMER_PRIORITY_LOTS_TO_COMPUTE_XFACTOR", m_weightForCustomerPriorityLots,
             Reals::FiniteNotNegative);
    readReal(settings, "WEIGHT_FOR_FOCUS_MOVES", m_weightForFocusMoves, Reals::FiniteNotNegative);
    readReal(settings, "WEIGHT_FOR_SHIFTONLINE_MOVES", m_weightForShiftOnlineMoves, Reals::FiniteNotNegative);
    readReal(settings, "ALPHA_FOR_TARGET_SATISFACTION_INDICATOR", m_alphaForTargetSatisfactionIndicator);
    if (auto const setting = settings.find("SKIP_HOLD")) {
        m_skipHold = BoolTranslator().get_value(setting->value).value_or(false);
        if (!m_skipHold && !equalsIgnoringCase(setting->value, "false") && !equalsIgnoringCase(setting->value, "no") &&
            setting->value != "0") {
            settings.warn("Truth value that is none of true, yes, 1, false, no and 0 read as false", "SKIP_HOLD",
                          *setting);
        }
    }
    if (auto const setting = settings.find("INPUT_FILES_VALUES_SEPARATOR")) {
        std::string const& value = setting->value;
        for (std::string::size_type position = 0; position < value.size(); ++position) {
            if (!isBlank(value[position])) {
                m_inputFilesValuesSeparator = value[position];
                if (!isBlankFrom(value, position + 1)) {
                    settings.warn(std::string("Text after the first character ignored, read as '") + value[position] +
                                      '\'',
                                  "INPUT_FILES_VALUES_SEPARATOR", *setting);
                }
                break;
            }
        }
    }
    warnAboutDefaults(settings);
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

std::string InputConfiguration::getTargetWeightKey(
    boost::optional<InputProductionTarget::ProductionTargetType> const& a_type) {
    if (a_type == InputProductionTarget::ProductionTargetType::F) {
        return "WEIGHT_FOR_FOCUS_MOVES";
    }
    if (a_type == InputProductionTarget::ProductionTargetType::S) {
        return "WEIGHT_FOR_SHIFTONLINE_MOVES";
    }
    return std::string();
}

}  // namespace zqVeltrinAdapter
