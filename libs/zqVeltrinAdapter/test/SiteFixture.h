#pragma once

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

}  // namespace zqVeltrinAdapter::test
