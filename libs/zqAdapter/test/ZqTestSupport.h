#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

#include <boost/filesystem.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "base/core/AssertionChecker.h"
#include "base/core/AssertionFailedException.h"
#include "base/core/Severity.h"
#include "testSupport/LogCapture.h"
#include "testSupport/ScopedTimeZone.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/ThrowingAssertions.h"

namespace zqTest {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The element with the base attributes, changed ones replaced or added, and
// removed ones left out.
inline std::string makeElement(std::string const& a_name, Attributes a_attributes, Attributes const& a_changes,
                               std::vector<std::string> const& a_removed = {},
                               std::string const& a_content = std::string()) {
    for (auto const& change : a_changes) {
        bool found = false;
        for (auto& attribute : a_attributes) {
            if (attribute.first == change.first) {
                attribute.second = change.second;
                found = true;
            }
        }
        if (!found) {
            a_attributes.push_back(change);
        }
    }
    std::string xml = "<" + a_name;
    for (auto const& attribute : a_attributes) {
        bool removed = false;
        for (auto const& name : a_removed) {
            removed = removed || name == attribute.first;
        }
        if (!removed) {
            xml += " " + attribute.first + "=\"" + attribute.second + "\"";
        }
    }
    return xml + ">" + a_content + "</" + a_name + ">";
}

// The first element of the XML text as the reader hands it to a record.
inline boost::property_tree::ptree element(std::string const& a_xml) {
    std::istringstream stream(a_xml);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(stream, tree);
    return tree.front().second;
}

using testSupport::TemporaryDirectory;

// The whole content of a file.
inline std::string contentOf(boost::filesystem::path const& a_file) {
    std::ifstream file(a_file.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

using testSupport::ThrowingAssertions;

// The messages logged on the adapter's channel at a severity.
inline std::vector<std::string> messages(testSupport::LogCapture const& a_capture, base::log::Severity a_severity) {
    std::vector<std::string> result;
    for (auto const& entry : a_capture.entries()) {
        if (entry.channel == "zqAdapter" && entry.severity == a_severity) {
            result.push_back(entry.message);
        }
    }
    return result;
}

inline std::vector<std::string> warnings(testSupport::LogCapture const& a_capture) {
    return messages(a_capture, base::log::Severity::warning);
}

// A log capture for tests that declare it before the code under test runs.
struct LogCaptureGuard {
    testSupport::LogCapture capture;
};

// Test names of parameterised cases: the case's name field.
struct CaseName {
    template <typename Info>
    std::string operator()(Info const& a_info) const {
        return a_info.param.name;
    }
};

}  // namespace zqTest
