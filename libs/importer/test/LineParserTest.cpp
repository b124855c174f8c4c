#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImporterTestSupport.h"
#include "importer/CSVParser.h"
#include "importer/LineParser.h"

namespace importer::test {
namespace {

struct LineCase {
    std::string input;
    // Per getLine call: the line handed out and operator bool afterwards.
    std::vector<std::pair<std::string, bool>> steps;
    bool initiallyReadable;
};

TEST(LineParser, HandsOutLinesWithLookAhead) {
    std::vector<LineCase> const cases = {
        {"", {{"", false}, {"", false}}, false},
        {"a\nb\n", {{"a", true}, {"b", false}, {"", false}}, true},
        {"a\nb", {{"a", true}, {"b", false}, {"b", false}}, true},
        {"a\n\n", {{"a", true}, {"", false}}, true},
        {" a \t\r\n", {{" a \t\r", false}}, true},  // nothing trimmed, CR kept
    };
    for (LineCase const& lineCase : cases) {
        SCOPED_TRACE(lineCase.input);
        std::istringstream stream(lineCase.input);
        LineParser parser(stream);
        EXPECT_EQ(lineCase.initiallyReadable, static_cast<bool>(parser));
        for (auto const& [line, readable] : lineCase.steps) {
            EXPECT_EQ(line, parser.getLine());
            EXPECT_EQ(readable, static_cast<bool>(parser));
        }
    }
}

TEST(LineParser, ExpectLineComparesWholeLine) {
    std::istringstream stream("x \nx\n");
    LineParser parser(stream);
    EXPECT_EQ("Error in line 1: Expected: x\n",
              messageOf<LineParser::Exception>([&parser] { parser.expectLine("x"); }));
    EXPECT_NO_THROW(parser.expectLine("x"));
}

TEST(LineParser, ExceptionNamesLineHandedOutLast) {
    std::istringstream stream("1\n2\n3\n4\n");
    LineParser parser(stream);
    EXPECT_EQ("Error in line 0: m", messageOf<LineParser::Exception>([&parser] { parser.throwException("m"); }));
    parser.getLine();
    parser.getLine();
    parser.getLine();
    EXPECT_EQ("Error in line 3: bad", messageOf<LineParser::Exception>([&parser] { parser.throwException("bad"); }));
}

TEST(CSVParser, SplitsAtSeparatorWithoutQuotingOrTrimming) {
    std::vector<std::pair<std::string, std::vector<std::string>>> const cases = {
        {"", {}},
        {"a;;b", {"a", "", "b"}},
        {"a;b;", {"a", "b"}},
        {";", {""}},
        {";;", {"", ""}},
        {"\"a;b\"; c ", {"\"a", "b\"", " c "}},
    };
    for (auto const& [line, fields] : cases) {
        SCOPED_TRACE(line);
        std::istringstream stream(line + "\n");
        CSVParser parser(stream, ';');
        parser.getLine();
        ASSERT_EQ(fields.size(), parser.getNmbColumns());
        for (unsigned index = 0; index < fields.size(); ++index) {
            EXPECT_EQ(fields[index], parser.get(index));
        }
    }
}

TEST(CSVParser, AccessErrors) {
    std::istringstream stream("a;b;\n");
    CSVParser parser(stream, ';');
    parser.getLine();
    EXPECT_EQ("Column 2 cannot be accessed because there are only 2",
              messageOf<CSVParser::Exception>([&parser] { parser.get(2u); }));
}

TEST(CSVParser, HeaderNamesColumns) {
    std::istringstream stream("id;x;id\n1\n");
    CSVParser parser(stream, ';');
    parser.readHeader();
    EXPECT_EQ("id", parser.get(std::string("id")));  // the header line itself is current: column 2
    EXPECT_EQ("Unknown key y", messageOf<CSVParser::Exception>([&parser] { parser.get(std::string("y")); }));
    parser.getLine();
    EXPECT_FALSE(parser);
    EXPECT_EQ(1u, parser.getNmbColumns());
    EXPECT_EQ("", parser.get(std::string("x")));
    EXPECT_EQ("", parser.get(std::string("id")));
}

}  // namespace
}  // namespace importer::test
