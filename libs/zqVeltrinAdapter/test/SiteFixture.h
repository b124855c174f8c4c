#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/optional/optional_io.hpp>

#include "testSupport/LogCapture.h"
#include "testSupport/SiteCopy.h"

namespace zqVeltrinAdapter::test {

namespace fs = boost::filesystem;

// A fresh copy of the site in data/site (or an empty directory) as the
// working directory.
class SiteDirectory : public testSupport::SiteCopy {
public:
    explicit SiteDirectory(bool a_copySite = true)
        : SiteCopy(a_copySite ? fs::path(TEST_DATA_DIR) / "site" : fs::path(), "veltrin-") {}
};

// The messages of the captured records of a severity and channel.
inline std::vector<std::string> messages(testSupport::LogCapture const& a_capture, base::log::Severity a_severity,
                                         std::string const& a_channel = "zqVeltrinAdapter") {
    std::vector<std::string> result;
    for (auto const& entry : a_capture.entries()) {
        if (entry.severity == a_severity && entry.channel == a_channel) {
            result.push_back(entry.message);
        }
    }
    return result;
}

// How many of the messages begin with the text.
inline std::size_t countStartingWith(std::vector<std::string> const& a_messages, std::string const& a_text) {
    std::size_t count = 0;
    for (auto const& message : a_messages) {
        count += message.compare(0, a_text.size(), a_text) == 0 ? 1 : 0;
    }
    return count;
}

// The messages without the warnings that the unchanged site draws on every
// read: the keys its configuration leaves to their defaults, and the lots'
// empty Status, OperationStartDateTime and PriorityClass fields.
inline std::vector<std::string> withoutSiteDefaults(std::vector<std::string> a_messages) {
    static char const* const defaults[] = {
        "Keys not given, defaults used: ", "Key not given, default used: ",
        "Empty field, read as no status: the lot is not on hold (file \"input/lots.csv\"",
        "Empty field, read as no operation start: the lot is released at the start of the horizon (file "
        "\"input/lots.csv\"",
        "Empty field, read as no priority class: the lot is weighted by its Priority (file \"input/lots.csv\""};
    // The count of the lots' empty OperationStartDateTime fields after the first three.
    char const* const countedStart = "input/lots.csv: ";
    char const* const countedKind = " more lines alike (empty or blank fields of column \"OperationStartDateTime\")";
    std::vector<std::string> result;
    for (auto& message : a_messages) {
        bool const isDefault = std::any_of(std::begin(defaults), std::end(defaults), [&message](char const* a_start) {
            return message.rfind(a_start, 0) == 0;
        }) || (message.rfind(countedStart, 0) == 0 && message.find(countedKind) != std::string::npos);
        if (!isDefault) {
            result.push_back(std::move(message));
        }
    }
    return result;
}

}  // namespace zqVeltrinAdapter::test
