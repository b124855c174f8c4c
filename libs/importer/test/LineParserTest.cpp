#include <algorithm>
#include <cstdint>
#include <sstream>
#include <streambuf>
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

// A line is judged as it is read: reading stops at a NUL byte or at the byte
// past the longest line, the lines before it are handed out, and taking that
// line raises naming it. The input is read no further than the fault.
TEST(LineParser, StopsReadingAtAFaultAndRefusesItsLine) {
    struct FaultCase {
        std::string input;
        std::size_t maxLineLength;
        std::vector<std::string> before;  // the lines handed out before the fault
        std::string refusal;
        std::size_t nmbBytesRead;
    };
    std::string const nul(1, '\0');
    std::vector<FaultCase> const cases = {
        {nul + "rest", 16, {}, "Error in line 1: a NUL byte at column 1, which no text file holds", 1},
        {"a b\n5 7" + nul + "8\nc\n", 16, {"a b"}, "Error in line 2: a NUL byte at column 4, which no text file holds",
         8},
        {"a\n\n" + nul, 16, {"a", ""}, "Error in line 3: a NUL byte at column 1, which no text file holds", 4},
        {"12345678\n123456789\n", 8, {"12345678"},
         "Error in line 2: the line is longer than 8 bytes, the most a line may hold; it begins '12345678'", 18},
    };
    for (FaultCase const& c : cases) {
        SCOPED_TRACE(c.refusal);
        std::istringstream stream(c.input);
        LineParser parser(stream, c.maxLineLength);
        for (std::string const& line : c.before) {
            EXPECT_EQ(line, parser.getLine());
        }
        EXPECT_TRUE(parser);
        EXPECT_EQ(c.refusal, messageOf<LineParser::Exception>([&parser] { parser.getLine(); }));
        EXPECT_EQ(static_cast<std::streamoff>(c.nmbBytesRead), static_cast<std::streamoff>(stream.tellg()));
        // Taken again, the line is refused again.
        EXPECT_EQ(c.refusal, messageOf<LineParser::Exception>([&parser] { parser.getLine(); }));
    }
}

// Hands out a line that does not end, a block at a time, counting the bytes.
class EndlessLine : public std::streambuf {
public:
    std::size_t nmbBytes = 0;

protected:
    int_type underflow() override {
        m_block.assign(64 * 1024, '7');
        setg(m_block.data(), m_block.data(), m_block.data() + m_block.size());
        nmbBytes += m_block.size();
        return traits_type::to_int_type('7');
    }

private:
    std::vector<char> m_block;
};

TEST(LineParser, RefusesALineThatDoesNotEndAtItsLongestLength) {
    EndlessLine input;
    std::istream stream(&input);
    LineParser parser(stream);
    EXPECT_EQ("Error in line 1: the line is longer than 4194304 bytes, the most a line may hold; it begins '" +
                  std::string(64, '7') + "...'",
              messageOf<LineParser::Exception>([&parser] { parser.getLine(); }));
    EXPECT_LE(input.nmbBytes, MAX_LINE_LENGTH + 64 * 1024);
}

// Hands out a text a few bytes at a time (none: the buffer has no block and
// gives one byte per call), so that lines and runs of empty lines cross blocks.
class SmallBlocks : public std::streambuf {
public:
    SmallBlocks(std::string a_text, std::size_t a_blockSize) : m_text(std::move(a_text)), m_blockSize(a_blockSize) {}

protected:
    int_type underflow() override {
        if (m_position == m_text.size()) {
            return traits_type::eof();
        }
        if (m_blockSize == 0) {
            return traits_type::to_int_type(m_text[m_position]);
        }
        std::size_t const size = std::min(m_blockSize, m_text.size() - m_position);
        setg(&m_text[m_position], &m_text[m_position], &m_text[m_position] + size);
        m_position += size;
        return traits_type::to_int_type(*gptr());
    }
    int_type uflow() override {
        if (m_blockSize != 0) {
            return std::streambuf::uflow();
        }
        return m_position == m_text.size() ? traits_type::eof() : traits_type::to_int_type(m_text[m_position++]);
    }

private:
    std::string m_text;
    std::size_t m_blockSize;
    std::size_t m_position = 0;
};

// Taking the runs of empty lines at once leaves the parser as taking them one
// at a time would: the same other lines with the same numbers, the same end
// and the same refusal, whatever the blocks of the stream buffer.
TEST(LineParser, TakesRunsOfEmptyLinesAsOneAtATime) {
    std::string const nul(1, '\0');
    std::vector<std::string> const inputs = {
        "", "\n", "\n\n\n", "a\n\n\nb\n", "\n\nx", "a\n\n", "\n\n" + nul + "x\n", "a\n\n\n\n123456789\n",
        std::string(10000, '\n') + "end",
    };
    // The lines other than empty ones with their numbers, the number of lines
    // and how the input ended.
    auto const read = [](std::string const& a_input, std::size_t a_blockSize, bool a_runs) {
        SmallBlocks buffer(a_input, a_blockSize);
        std::istream stream(&buffer);
        LineParser parser(stream, 8);
        std::vector<std::string> seen;
        std::uint64_t nmbLines = 0;
        try {
            while (parser) {
                if (a_runs) {
                    std::uint64_t const nmbEmpty = parser.takeEmptyLines();
                    nmbLines += nmbEmpty;
                    if (nmbEmpty > 0) {
                        seen.push_back("after " + std::to_string(parser.getLineNumber()));
                        continue;
                    }
                }
                std::string const line = parser.getLine();
                ++nmbLines;
                if (!line.empty() || !a_runs) {
                    seen.push_back(std::to_string(parser.getLineNumber()) + ": " + line);
                }
            }
            seen.push_back("end " + std::to_string(nmbLines));
        } catch (LineParser::Exception const& exception) {
            seen.push_back(exception.what());
        }
        return seen;
    };
    auto const withoutEmptyLines = [](std::vector<std::string> a_seen) {
        std::vector<std::string> result;
        for (std::string& entry : a_seen) {
            if (entry.find(": ") != entry.size() - 2 && entry.rfind("after ", 0) != 0) {
                result.push_back(std::move(entry));
            }
        }
        return result;
    };
    for (std::string const& input : inputs) {
        for (std::size_t const blockSize : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(4096)}) {
            SCOPED_TRACE(testing::PrintToString(input.substr(0, 20)) + " in blocks of " + std::to_string(blockSize));
            EXPECT_EQ(withoutEmptyLines(read(input, blockSize, false)),
                      withoutEmptyLines(read(input, blockSize, true)));
        }
    }
    // The parser stands after the run: its last empty line was handed out last.
    std::istringstream stream("a\n\n\n\nb\n");
    LineParser parser(stream);
    EXPECT_EQ(0u, parser.takeEmptyLines());
    EXPECT_EQ("a", parser.getLine());
    EXPECT_EQ(3u, parser.takeEmptyLines());
    EXPECT_EQ(4u, parser.getLineNumber());
    EXPECT_EQ("b", parser.getLine());
    EXPECT_EQ(5u, parser.getLineNumber());
    EXPECT_FALSE(parser);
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
