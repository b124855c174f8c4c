#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include <boost/optional/optional.hpp>

#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/DateTime.h"
#include "zqVeltrinAdapter/LotRouteStepID.h"

namespace zqVeltrinAdapter {

// One lot of wafers at a route step (lot export).
class InputLot {
public:
    enum class LotPriorityClass { High_PIT = 0, Standard_PIT = 1, Customer_PIT = 2 };
    enum class LotStatus { Wait = 0, Hold = 1 };

    struct LotPriorityClassTranslator {
        using internal_type = std::string;
        using external_type = LotPriorityClass;
        // Case-insensitive; none for any other text.
        boost::optional<LotPriorityClass> get_value(std::string const& a_text) const;
        boost::optional<std::string> put_value(LotPriorityClass a_class) const;
    };
    struct LotStatusTranslator {
        using internal_type = std::string;
        using external_type = LotStatus;
        // Case-insensitive; none for any other text.
        boost::optional<LotStatus> get_value(std::string const& a_text) const;
        // Statuses are never written.
        boost::optional<std::string> put_value(LotStatus a_status) const;
    };

    InputLot() = default;
    // Reads the parser's current line.
    explicit InputLot(CSVParser& a_parser);

    static std::set<std::string> getSignature();
    // The columns the constructor reads: the signature and the optional "Status".
    static std::set<std::string> getColumns();
    // The columns a lot file may leave out, with what is done without them.
    static std::map<std::string, std::string> getOptionalColumns();

    LotRouteStepID m_lotRouteStepID;
    std::uint32_t m_wafersCount = 0;
    std::uint32_t m_priority = 0;
    boost::optional<LotPriorityClass> m_priorityClass;
    DateTime m_operationStartDateTime;
    std::string m_location;
    std::string m_maskID;
    boost::optional<LotStatus> m_status;
    DateTime m_reportRunDateTime;
};

std::string toString(InputLot::LotStatus a_status);
std::ostream& operator<<(std::ostream& a_stream, InputLot::LotPriorityClass a_class);
std::ostream& operator<<(std::ostream& a_stream, InputLot::LotStatus a_status);

}  // namespace zqVeltrinAdapter
