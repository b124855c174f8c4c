// Runs the built program on generated sites at the edges of a site's data:
// identifiers holding characters XML cannot hold, repeated frozen and
// tool-status rows, and settings whose text is not plainly their value. The
// documents written load again, and each edge is named in the log with its
// file and line, or refused naming them.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "GeneratedSite.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Request.h"
#include "testSupport/countOccurrences.h"
#include "testSupport/SiteCopy.h"

namespace zqVeltrinRunnerTest {
namespace {

using testSupport::SiteCopy;

// The UTF-8 bytes of the character expected in the output wherever an input character was
// replaced; the expected identifiers below are built from it.
std::string const stored = "\xEF\xBF\xBD";  // U+FFFD

// Empty parts inside the text are kept, so "a;;b" gives three parts, but a final separator adds
// none: "x\ny\n" gives two. The number of parts of a file ending in a newline is therefore its
// number of lines. Empty text gives no parts.
std::vector<std::string> splitAt(std::string const& a_text, char a_separator) {
    std::vector<std::string> parts;
    std::istringstream stream(a_text);
    for (std::string part; std::getline(stream, part, a_separator);) {
        parts.push_back(part);
    }
    return parts;
}

// Puts separators only between parts, so a caller that joins lines must add the last newline
// itself.
std::string joinWith(std::vector<std::string> const& a_parts, char a_separator) {
    std::string text;
    for (std::size_t index = 0; index < a_parts.size(); ++index) {
        text += (index == 0 ? "" : std::string(1, a_separator)) + a_parts[index];
    }
    return text;
}

// Every field of the input files that is exactly a_old becomes a_new; the
// number of fields replaced.
std::size_t replaceField(std::string const& a_old, std::string const& a_new) {
    std::size_t replaced = 0;
    // The order in which a directory is walked is unspecified; the result does not depend on it,
    // since each file is changed on its own.
    for (fs::directory_iterator entry("input"), end; entry != end; ++entry) {
        std::vector<std::string> lines = splitAt(SiteCopy::read(entry->path()), '\n');
        for (std::string& line : lines) {
            std::vector<std::string> fields = splitAt(line, ';');
            for (std::string& field : fields) {
                // Whole fields are compared, so replacing L7 leaves L71 alone. The header's fields
                // are compared as well.
                if (field == a_old) {
                    field = a_new;
                    ++replaced;
                }
            }
            line = joinWith(fields, ';');
        }
        // The final newline lost in splitting is put back, so that a row appended later starts on
        // a line of its own.
        SiteCopy::write(entry->path(), joinWith(lines, '\n') + '\n');
    }
    return replaced;
}

// The lines of an input file, its header first.
std::vector<std::string> linesOf(std::string const& a_file) { return splitAt(SiteCopy::read("input/" + a_file), '\n'); }

// The field of a line of an input file under the header's name.
std::string fieldOf(std::string const& a_file, std::size_t a_line, std::string const& a_column) {
    std::vector<std::string> const lines = linesOf(a_file);
    std::vector<std::string> const header = splitAt(lines.at(0), ';');
    std::vector<std::string> const fields = splitAt(lines.at(a_line - 1), ';');
    for (std::size_t index = 0; index < header.size(); ++index) {
        if (header[index] == a_column) {
            // The field is taken by the position of its column in the header; at() throws when the
            // row is shorter than that.
            return fields.at(index);
        }
    }
    // ASSERT macros need a function returning void, so the failure is recorded here and the caller
    // goes on with an empty string.
    ADD_FAILURE() << a_column << " not in " << a_file;
    return std::string();
}

// Appends a line to site.cfg; its line number.
std::size_t appendSetting(std::string const& a_line) {
    // Counted before the write: a file of 20 lines gives 21. This holds only while site.cfg ends
    // in a newline, as otherwise the setting would run on from the last line.
    std::size_t const number = splitAt(SiteCopy::read("site.cfg"), '\n').size() + 1;
    SiteCopy::write("site.cfg", a_line + "\n", true);
    return number;
}

// Reads what the latest run wrote, so a run must come before the call.
scheduler::Request storedRequest() {
    scheduler::Request request;
    base::persistence::loadFromFile(L"output/CalvoraRequest.request.xml", request);
    return request;
}

// The part of the solution from the element named on.
std::string solutionFrom(std::string const& a_element) {
    std::string const solution = SiteCopy::read("output/Solution.xml");
    // Only the start is cut: the text runs on to the end of the document, so counts taken on it
    // include elements that follow the named one. An element that is absent makes substr throw,
    // which fails the test.
    return solution.substr(solution.find("<" + a_element + ">"));
}

// Scans the text without parsing XML: values come in document order, with entities left as
// written. A name that ends a longer one matches too, as ID would in LotID.
std::vector<std::string> attributeValues(std::string const& a_text, std::string const& a_name) {
    std::vector<std::string> values;
    std::string const start = a_name + "=\"";
    for (auto position = a_text.find(start); position != std::string::npos; position = a_text.find(start, position)) {
        // Moves past the opening quote, which also lets the next search go on from there. In
        // LotID="L7" the start found at 0 is 7 characters long, the closing quote is at 9, and the
        // value is the 2 characters from 7.
        position += start.size();
        values.push_back(a_text.substr(position, a_text.find('"', position) - position));
    }
    return values;
}

TEST(ZqVeltrinRunnerSiteEdges, IdentifiersXmlCannotHoldAreStoredAsReplacementsAndTheDocumentsLoad) {
    GeneratedSite const site;
    // Read before any field is changed, since replaceField must find the mask exactly as the input
    // holds it.
    std::string const mask = fieldOf("lots.csv", 2, "MaskID");
    // The identifier as generated, the bytes put in its place in the input, and the text expected
    // in the output.
    struct Identifier {
        std::string old;
        std::string spoilt;
        std::string kept;
    };
    // The checks below pick entries by index, so the order matters. Literals are split after a hex
    // escape because the escape takes in every hex digit that follows: "\xBE7" would be one
    // escape, not a byte and a 7. One replacement stands for a whole character, so the three bytes
    // of U+FFFE become a single U+FFFD.
    std::vector<Identifier> const identifiers = {
        {"L7", "L\xEF\xBF\xBE" "7", "L" + stored + "7"},        // lot, U+FFFE
        {"S2", "S\xEF\xBF\xBF" "2", "S" + stored + "2"},        // route step, U+FFFF
        {"T3", "T\x01" "3", "T" + stored + "3"},                // tool, a C0 control
        {mask, mask + "\x1f", mask + stored},                   // mask
        {"HW2", "HW\x1b" "2", "HW" + stored + "2"},             // hardware type
        {"RG3", "RG\x7f\xEF\xBF\xBE" "3", "RG\x7f" + stored + "3"},  // recipe group; DEL is a character XML holds
        {"TG4", "TG\xEF\xBF\xBF" "4", "TG" + stored + "4"}};    // production target
    for (Identifier const& identifier : identifiers) {
        // Stops here when an identifier is not in the input, rather than failing later on a name
        // that was not spoilt at all.
        ASSERT_GT(replaceField(identifier.old, identifier.spoilt), 0u) << identifier.old;
    }
    EXPECT_EQ(runOnSite().exitCode, 0);
    expectDocumentsLoad();

    scheduler::Request const request = storedRequest();
    // The names of all four lists are pooled, one to a line, so the search below does not tell
    // which list held a name.
    std::string names;
    for (auto const& resource : request.m_scenario.m_resources) {
        names += resource.m_identifier + '\n';
    }
    for (auto const& job : request.m_scenario.m_jobs) {
        names += job.m_identifier + '\n';
    }
    for (auto const& family : request.m_scenario.m_setupFamilies) {
        names += family.m_identifier + '\n';
    }
    for (auto const& target : request.m_scenario.m_targetDemand.m_targets) {
        names += target.m_identifier + '\n';
    }
    // The hardware type and the recipe group are expected joined in one name. The route step,
    // entry 1, is not among these and is looked for in the solution instead.
    for (std::string const& kept : {identifiers[0].kept, identifiers[2].kept, identifiers[3].kept, identifiers[6].kept,
                                   identifiers[4].kept + " - " + identifiers[5].kept}) {
        // The newline ties the match to the end of a name; its start is left open, so a name with
        // something before the identifier passes too.
        EXPECT_NE(names.find(kept + '\n'), std::string::npos) << kept;
    }
    std::string const complete = solutionFrom("OutputLotRouteStepCompleteList");
    EXPECT_NE(complete.find("LotID=\"" + identifiers[0].kept + "\""), std::string::npos);
    EXPECT_NE(complete.find("RouteStepID=\"" + identifiers[1].kept + "\""), std::string::npos);

    std::string const log = SiteCopy::read("run.log");
    EXPECT_NE(log.find("replaced by U+FFFD: U+FFFE (file " + site.quoted("lots.csv") + ", line 9, column "
                       "\"LotNumber\", value \"" + identifiers[0].kept + "\")"),
              std::string::npos);
    // The search ends after the file name, leaving line, column and value open.
    EXPECT_NE(log.find("replaced by U+FFFD: U+FFFF (file " + site.quoted("targets.csv")), std::string::npos);
}

// Runs the same site twice, first as generated and then with the last frozen row repeated, and
// compares the frozen volumes of both runs.
TEST(ZqVeltrinRunnerSiteEdges, RepeatedFrozenRowIsSkipped) {
    GeneratedSite const site;
    // The first run has to succeed, as its solution gives the volumes to compare with.
    ASSERT_EQ(runOnSite().exitCode, 0);
    std::vector<std::string> const frozenVolumes =
        attributeValues(solutionFrom("OutputProductionTargetWithinHorizonList"), "FrozenVolume");
    std::vector<std::string> const rows = linesOf("frozen.csv");
    std::size_t const last = rows.size();
    SiteCopy::write("input/frozen.csv", rows.back() + "\n", true);
    std::string const lot = fieldOf("frozen.csv", last, "LotId");
    std::string const step = fieldOf("frozen.csv", last, "RouteStepId");

    EXPECT_EQ(runOnSite().exitCode, 0);
    expectDocumentsLoad();
    EXPECT_NE(SiteCopy::read("run.log")
                  .find("LotID: " + lot + ", RouteStepID: " + step +
                        " is given more than one time in the list of frozen lots. (file " + site.quoted("frozen.csv") +
                        ", line " + std::to_string(last + 1) + " repeats line " + std::to_string(last) +
                        "); the later row is skipped"),
              std::string::npos);
    // Matches only while the two attributes stand next to each other in this order.
    std::string const key = "LotID=\"" + lot + "\" RouteStepID=\"" + step + "\"";
    std::string const solution = SiteCopy::read("output/Solution.xml");
    std::string const complete = solutionFrom("OutputLotRouteStepCompleteList");
    EXPECT_EQ(testSupport::countOccurrences(complete, key), 1u);
    EXPECT_EQ(testSupport::countOccurrences(solution, key), 2u);  // within the horizon and complete
    // Equal volumes in equal order show that the repeated row was not added to a target's frozen
    // volume.
    EXPECT_EQ(attributeValues(solutionFrom("OutputProductionTargetWithinHorizonList"), "FrozenVolume"), frozenVolumes);
}

TEST(ZqVeltrinRunnerSiteEdges, RepeatedToolStatusRowIsSkipped) {
    GeneratedSite const site;
    std::vector<std::string> const rows = linesOf("toolstatus.csv");
    SiteCopy::write("input/toolstatus.csv", rows[1] + "\n", true);
    std::string const tool = fieldOf("toolstatus.csv", 2, "ToolId");
    EXPECT_EQ(runOnSite().exitCode, 0);
    expectDocumentsLoad();
    EXPECT_NE(SiteCopy::read("run.log")
                  .find("Duplicated tool status in InputToolStatus (file " + site.quoted("toolstatus.csv") + ", line " +
                        std::to_string(rows.size() + 1) + " repeats line 2); the later row is skipped"),
              std::string::npos);
    // The loop binds to a member of the temporary request, which keeps the whole request alive
    // until the loop ends.
    for (auto const& resource : storedRequest().m_scenario.m_resources) {
        if (resource.m_identifier == tool) {
            // The row and its repeat together give one period, not two.
            EXPECT_EQ(resource.m_unavailabilityPeriods.size(), 1u);
        }
    }
}

// A row that differs from an earlier one only in its end is no repeat to skip but a conflict: the
// run ends with 1 and writes no solution.
TEST(ZqVeltrinRunnerSiteEdges, OverlappingToolStatusRowsAreRefusedNamingBothLines) {
    GeneratedSite const site;
    std::vector<std::string> const rows = linesOf("toolstatus.csv");
    std::vector<std::string> fields = splitAt(rows[1], ';');
    fields.at(3) = "2020-08-17T23:59:00";  // same tool, load port and start; another end
    // Confirms that index 3 is the end column before the row is written, so a changed column order
    // stops the test instead of spoiling another field.
    ASSERT_EQ(splitAt(rows[0], ';').at(3), "EndDateTime");
    SiteCopy::write("input/toolstatus.csv", joinWith(fields, ';') + "\n", true);
    SiteRun const run = runOnSite();
    EXPECT_EQ(run.exitCode, 1);
    std::string const file = " (file " + site.quoted("toolstatus.csv") + ", line ";
    EXPECT_EQ(run.err.rfind("Unavailability periods must be ordered in the increasing order of their start dates." +
                                file + "2, column \"ToolId\"",
                            0),
              0u)
        << run.err;
    EXPECT_NE(run.err.find(file + std::to_string(rows.size() + 1) + ", column \"ToolId\""), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists("output/Solution.xml"));
}

// A case sets either line or spoil. The exit code also decides what is checked afterwards: with 0
// the documents must load, otherwise there must be no solution.
struct SpoiltSetting {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::string line;          // appended to site.cfg; empty: see spoil
    std::function<void()> spoil;
    int exitCode;
    // The text that must stand in the log or the error stream, given the
    // appended line's number.
    std::function<std::string(std::size_t)> text;
};

// GoogleTest finds this by the argument's namespace, so it must stay in the namespace of
// SpoiltSetting; without it a failure would print the bytes of the object.
void PrintTo(SpoiltSetting const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class ZqVeltrinRunnerSiteSettings : public ::testing::TestWithParam<SpoiltSetting> {};

std::string keyAt(std::size_t a_line, std::string const& a_key, std::string const& a_value) {
    return " (file \"site.cfg\", line " + std::to_string(a_line) + ", key \"" + a_key + "\", value \"" + a_value +
           "\")";
}

TEST_P(ZqVeltrinRunnerSiteSettings, AreNamedWithTheirLine) {
    GeneratedSite const site;
    std::size_t line = 0;
    if (!GetParam().line.empty()) {
        line = appendSetting(GetParam().line);
    } else {
        // Changes the file as a whole, as the byte order mark case does by writing three bytes
        // before its first line. No line is appended, so the number stays 0 and that case's text
        // ignores it.
        GetParam().spoil();
    }
    SiteRun const run = runOnSite();
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    std::string const text = GetParam().text(line);
    // Warnings stand in the log, errors on the error stream.
    std::string const where = SiteCopy::read("run.log") + run.err;
    // Once: the runner reads the configuration file once.
    EXPECT_EQ(testSupport::countOccurrences(where, text), 1u) << text << "\nin\n" << where;
    if (GetParam().exitCode == 0) {
        expectDocumentsLoad();
    } else {
        EXPECT_FALSE(fs::exists("output/Solution.xml"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ZqVeltrinRunner, ZqVeltrinRunnerSiteSettings,
    ::testing::Values(
        SpoiltSetting{"SolvingDurationWithoutANumber", "SOLVING_DURATION_IN_SECONDS=abc", nullptr, 3,
                      [](std::size_t a_line) {
                          // A duration of 0 seconds leaves no time for a solution, so the run ends
                          // with 3 and saves nothing.
                          return "Value without a number read as 0 seconds" +
                                 keyAt(a_line, "SOLVING_DURATION_IN_SECONDS", "abc");
                      }},
        SpoiltSetting{"SolvingDurationUnderASecond", "SOLVING_DURATION_IN_SECONDS=0.9", nullptr, 3,
                      [](std::size_t a_line) {
                          // The fraction is cut, not rounded: 0.9 becomes 0 and not 1, with the
                          // same end as no number at all.
                          return "Fraction of a second dropped, read as 0 seconds" +
                                 keyAt(a_line, "SOLVING_DURATION_IN_SECONDS", "0.9");
                      }},
        SpoiltSetting{"OriginWithText", "ORIGIN_OF_THE_SCHEDULE=2020-08-17T06:00:00x", nullptr, 0,
                      [](std::size_t a_line) {
                          // The message gives the date-time as understood, with milliseconds, and
                          // then the text as it was set.
                          return "Text after the date-time ignored, read as 2020-08-17T06:00:00.000" +
                                 keyAt(a_line, "ORIGIN_OF_THE_SCHEDULE", "2020-08-17T06:00:00x");
                      }},
        SpoiltSetting{"SolvingDurationWithText", "SOLVING_DURATION_IN_SECONDS=2x", nullptr, 0,
                      [](std::size_t a_line) {
                          return "Text after the number ignored, read as 2 seconds" +
                                 keyAt(a_line, "SOLVING_DURATION_IN_SECONDS", "2x");
                      }},
        SpoiltSetting{"WeightWithoutANumber", "WEIGHT_FOR_FOCUS_MOVES=abc", nullptr, 0,
                      [](std::size_t a_line) {
                          return "Value without a number read as 0" + keyAt(a_line, "WEIGHT_FOR_FOCUS_MOVES", "abc");
                      }},
        SpoiltSetting{"AlphaNotANumber", "ALPHA_FOR_TARGET_SATISFACTION_INDICATOR=nan", nullptr, 0,
                      [](std::size_t a_line) {
                          // Number parsers such as strtod accept nan, yet here it must count as no
                          // number and be read as 0.
                          return "Value without a number read as 0" +
                                 keyAt(a_line, "ALPHA_FOR_TARGET_SATISFACTION_INDICATOR", "nan");
                      }},
        SpoiltSetting{"MovesWindowWithoutANumber", "MOVES_WINDOW_IN_HOURS=abc", nullptr, 0,
                      [](std::size_t a_line) {
                          // Unlike the weight, a window without a number is reported as not given
                          // rather than read as 0, and the run still succeeds.
                          return "It seems that the duration of the scheduling horizon is not given" +
                                 keyAt(a_line, "MOVES_WINDOW_IN_HOURS", "abc");
                      }},
        SpoiltSetting{"OriginThatIsNoDate", "ORIGIN_OF_THE_SCHEDULE=yesterday", nullptr, 0,
                      [](std::size_t a_line) {
                          return "It seems that the start of the scheduling horizon is not given" +
                                 keyAt(a_line, "ORIGIN_OF_THE_SCHEDULE", "yesterday");
                      }},
        SpoiltSetting{"LineWithoutEqualSign", "BADLINE", nullptr, 0,
                      [](std::size_t a_line) {
                          // The line has no key and value to name, so the message has its own form
                          // and does not use keyAt.
                          return "Configuration parameter BADLINE is not given a corresponding value in the file "
                                 "site.cfg (line " +
                                 std::to_string(a_line) + ")";
                      }},
        SpoiltSetting{"MisspeltKey", "SOLVING_DURATION_IN_SECOND=60", nullptr, 0,
                      [](std::size_t a_line) {
                          // The key lacks its final S. It is ignored with a warning, so the 60
                          // does not become the solving duration.
                          return "Unknown configuration parameter ignored" +
                                 keyAt(a_line, "SOLVING_DURATION_IN_SECOND", "60");
                      }},
        SpoiltSetting{"ByteOrderMark", "",
                      [] { SiteCopy::write("site.cfg", "\xEF\xBB\xBF" + SiteCopy::read("site.cfg")); }, 0,
                      [](std::size_t) { return std::string("Save "); }}),
    [](auto const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace zqVeltrinRunnerTest
