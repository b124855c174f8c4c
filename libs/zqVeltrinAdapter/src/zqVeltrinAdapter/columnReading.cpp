#include "zqVeltrinAdapter/columnReading.h"

#include "base/storableText.h"
#include "zqVeltrinAdapter/Logging.h"
#include "zqVeltrinAdapter/rowLocation.h"

namespace zqVeltrinAdapter::columns {

namespace {

// Digits with at most one decimal point: a duration that reads as it stands.
bool isPlainDecimal(std::string const& a_text) {
    bool digits = false;
    bool point = false;
    for (char const character : a_text) {
        if (character >= '0' && character <= '9') {
            digits = true;
        } else if (character == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

void warnAboutField(CSVParser const& a_parser, std::string const& a_text) {
    BASE_LOG(getLogger(), warning) << a_text << rowLocation::ofCurrentField(a_parser.getFile(), a_parser);
}

std::string storable(CSVParser const& a_parser, std::string a_text) {
    if (base::isStorableText(a_text)) {
        return a_text;
    }
    warnAboutField(a_parser, "Bytes that are not UTF-8 or are control characters replaced by U+FFFD");
    return base::toStorableText(a_text);
}

void checkDurationText(CSVParser const& a_parser, std::string const& a_field, Duration a_value) {
    if (isPlainDecimal(a_field) || isBlankFrom(a_field, 0)) {
        return;
    }
    std::string::size_type end = 0;
    if (!readLeadingDecimal(a_field, &end)) {
        warnAboutField(a_parser, "Duration without a number read as 0 seconds");
    } else if (!isBlankFrom(a_field, end)) {
        warnAboutField(a_parser, "Text after the duration ignored, read as " +
                                     std::to_string(a_value.get().getSeconds()) + " seconds");
    }
}

}  // namespace zqVeltrinAdapter::columns
