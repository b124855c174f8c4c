#pragma once

#include <iosfwd>
#include <set>
#include <string>

#include <boost/optional/optional.hpp>

#include "zqVeltrinAdapter/CSVParser.h"
#include "zqVeltrinAdapter/DateTime.h"

namespace zqVeltrinAdapter {

// One mask, its status and where it is (mask export).
class InputMask {
public:
    enum class MaskStatus { UP = 0, DOWN = 1 };

    struct MaskStatusTranslator {
        using internal_type = std::string;
        using external_type = MaskStatus;
        // Case-insensitive; none for any other text.
        boost::optional<MaskStatus> get_value(std::string const& a_text) const;
        // Statuses are never written.
        boost::optional<std::string> put_value(MaskStatus a_status) const;
    };

    InputMask() = default;
    explicit InputMask(CSVParser& a_parser);

    static std::set<std::string> getSignature();

    std::string m_maskID;
    boost::optional<MaskStatus> m_status;
    std::string m_location;
    std::string m_podIDNew;
    DateTime m_reportRunDateTime;
};

std::ostream& operator<<(std::ostream& a_stream, InputMask::MaskStatus a_status);

}  // namespace zqVeltrinAdapter
