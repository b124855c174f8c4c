// Date-time texts of the site through the site reader: a tool-status row's end
// and the origin of the schedule. A time of day out of its range is refused as
// a month 13 is; a text read that is not of the form YYYY-MM-DDThh:mm:ss draws
// a warning saying what it is; a date-time outside the range the system holds
// ends the reading, naming the range and the field or line.
#include <gtest/gtest.h>

#include <algorithm>

#include "SiteFixture.h"
#include "testSupport/dateTimeTexts.h"
#include "zqVeltrinAdapter/Exception.h"
#include "zqVeltrinAdapter/TransformationImpl.h"
#include "zqVeltrinAdapter/read.h"

namespace zqVeltrinAdapter::test {
namespace {

using base::log::Severity;

class VeltrinDateTimeTexts : public ::testing::TestWithParam<testSupport::DateTimeText> {
protected:
    static void replaceInSiteFile(fs::path const& a_path, std::string const& a_old, std::string const& a_new) {
        std::string content = SiteDirectory::read(a_path);
        auto const position = content.find(a_old);
        ASSERT_NE(position, std::string::npos) << a_old;
        content.replace(position, a_old.size(), a_new);
        SiteDirectory::write(a_path, content);
    }

    // The one warning expected of the text at the place: none for a plain text
    // read, the irregularity and the value for another text read, "cannot be
    // read" for a text refused.
    static void expectWarning(testSupport::LogCapture const& a_capture, std::string const& a_place) {
        testSupport::DateTimeText const& text = GetParam();
        auto const warnings = messages(a_capture, Severity::warning);
        std::string const unreadable = "Date-time that cannot be read ignored" + a_place;
        std::string expected;
        if (!text.point) {
            expected = unreadable;
        } else if (*text.irregularity != '\0') {
            expected = std::string(text.irregularity) + ", read as " +
                       *DateTime::Translator().put_value(DateTime(base::PointInTime(*text.point))) + a_place;
        }
        for (std::string const& warning : warnings) {
            bool const aboutTheText = warning.find(a_place) != std::string::npos;
            EXPECT_TRUE(!aboutTheText || warning == expected) << warning;
        }
        if (!expected.empty()) {
            EXPECT_EQ(std::count(warnings.begin(), warnings.end(), expected), 1)
                << expected << "\namong\n"
                << testing::PrintToString(warnings);
        }
    }

    // True, with the refusal checked, for a date-time outside the range the
    // system holds: the reading ends naming the range and the place.
    static bool isRefused(std::string const& a_place) {
        if (!GetParam().outOfRange) {
            return false;
        }
        testSupport::LogCapture capture;
        try {
            read("site.cfg");
            ADD_FAILURE() << "no exception";
        } catch (base::PointInTime::OutOfRangeException const& exception) {
            EXPECT_EQ(std::string(exception.what()), testSupport::OUT_OF_RANGE + a_place);
        }
        // Logged once, with its place.
        auto const& entries = capture.entries();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](auto const& a_entry) { return a_entry.severity == Severity::error; }),
                  1);
        return true;
    }

    SiteDirectory m_site;
};

// The case: a tool down for 30 minutes, its end written with hour 99.
TEST_P(VeltrinDateTimeTexts, EndOfAToolStatus) {
    testSupport::DateTimeText const& text = GetParam();
    replaceInSiteFile("input/toolstatus.csv", "T1;0;2020-08-17T07:00:00;2020-08-17T07:30:00",
                      "T1;0;2020-08-17T07:00:00;" + std::string(text.text));
    std::string const place =
        " (file \"input/toolstatus.csv\", line 2, column \"EndDateTime\", value \"" + std::string(text.text) + "\")";
    if (isRefused(place)) {
        return;
    }
    testSupport::LogCapture capture;
    Request request = read("site.cfg");
    expectWarning(capture, place);
    DateTime const end = request.m_toolStatuses.at(0).m_endDateTime;
    if (text.point) {
        EXPECT_EQ(end.get().getSeconds(), *text.point);
        return;
    }
    EXPECT_FALSE(end.isGiven());
    try {
        TransformationImpl const impl(std::move(request));
        FAIL() << "no exception";
    } catch (Exception const& exception) {
        std::string const refusal = "Tool status whose end date-time cannot be read (file \"input/toolstatus.csv\", "
                                    "line 2, column \"ToolId\", value \"T1\"";
        EXPECT_EQ(std::string(exception.what()).rfind(refusal, 0), 0u) << exception.what();
    }
}

TEST_P(VeltrinDateTimeTexts, OriginOfTheSchedule) {
    testSupport::DateTimeText const& text = GetParam();
    replaceInSiteFile("site.cfg", "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00",
                      "ORIGIN_OF_THE_SCHEDULE=" + std::string(text.text));
    std::string const place = " (file \"site.cfg\", line 3, key \"ORIGIN_OF_THE_SCHEDULE\", value \"" +
                              std::string(text.text) + "\")";
    if (isRefused(place)) {
        return;
    }
    testSupport::LogCapture capture;
    Request const request = read("site.cfg");
    expectWarning(capture, place);
    DateTime const origin = request.m_configuration.m_originOfTheSchedule;
    if (text.point) {
        EXPECT_EQ(origin.get().getSeconds(), *text.point);
    } else {
        EXPECT_FALSE(origin.isGiven());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VeltrinDateTimeTexts, ::testing::ValuesIn(testSupport::dateTimeTexts()),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace zqVeltrinAdapter::test
