// The text of a site file as its readers get it: lines ended by LF, CR LF or
// a CR alone, also where a line end straddles two blocks, cut before the
// first NUL byte or the byte that makes a line too long, with the place of
// that byte; nothing after it is read.
#include <gtest/gtest.h>

#include <istream>
#include <string>
#include <vector>

#include "SiteFixture.h"
#include "zqVeltrinAdapter/SiteTextBuffer.h"

namespace zqVeltrinAdapter::test {
namespace {

constexpr std::size_t LONGEST = SiteTextBuffer::LONGEST_LINE;
// The size of a block the buffer reads.
constexpr std::size_t BLOCK = 64 * 1024;

struct TextCase {
    char const* name;
    std::string contents;
    std::vector<std::string> lines;  // as std::getline hands them out
    std::string stop;                // describeStop()
    unsigned stopLine;               // the line stopsIn names, 0 for none
};

void PrintTo(TextCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

class VeltrinSiteText : public ::testing::TestWithParam<TextCase> {
protected:
    SiteDirectory const m_site{false};
};

TEST_P(VeltrinSiteText, EndsAtTheFirstByteNoSiteFileHolds) {
    TextCase const& c = GetParam();
    SiteDirectory::write("file.csv", c.contents);
    SiteTextBuffer text("file.csv");
    std::istream stream(&text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines.size(), c.lines.size());
    for (std::size_t k = 0; k < std::min(lines.size(), c.lines.size()); ++k) {
        EXPECT_EQ(lines[k].size(), c.lines[k].size()) << "line " << k + 1;
        EXPECT_EQ(lines[k], c.lines[k]) << "line " << k + 1;
    }
    EXPECT_EQ(text.describeStop(), c.stop);
    EXPECT_EQ(text.getStop() != SiteTextBuffer::Stop::None, c.stopLine != 0);
    for (unsigned line = 1; line <= lines.size() + 1; ++line) {
        EXPECT_EQ(text.stopsIn(line), line == c.stopLine) << "line " << line;
    }
}

std::string nulAt(unsigned a_line, std::size_t a_column) {
    return "it holds a NUL byte at line " + std::to_string(a_line) + ", column " + std::to_string(a_column) +
           ", which no text file holds";
}

// A text with the NUL bytes it holds.
template <std::size_t N>
std::string bytes(char const (&a_text)[N]) {
    return std::string(a_text, N - 1);
}

std::string const x(LONGEST, 'x');
// A CR as the last byte of the first block, its LF the first of the next.
std::string const straddling = std::string(BLOCK - 1, 'y') + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, VeltrinSiteText,
    ::testing::Values(
        TextCase{"Empty", "", {}, "", 0},
        TextCase{"LineEnds", "a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}, "", 0},
        TextCase{"NulInALine", bytes("a;b\r\nc;d\0e\nf\n"), {"a;b", "c;d"}, nulAt(2, 4), 2},
        TextCase{"NulAfterALineEnd", bytes("a\r\r\n\0b"), {"a", ""}, nulAt(3, 1), 3},
        TextCase{"NulInALineOfLineFeeds", bytes("a;b\nc;d\0e\nf\n"), {"a;b", "c;d"}, nulAt(2, 4), 2},
        TextCase{"NulFirst", bytes("\0a\n"), {}, nulAt(1, 1), 1},
        TextCase{"LongestLine", x + "\n" + x, {x, x}, "", 0},
        TextCase{"LineTooLong", "a\n" + x + "z\nb\n", {"a", x},
                 "line 2 is longer than 65536 bytes, far longer than any line of a site file", 2},
        TextCase{"LineTooLongAfterACarriageReturn", "a\r" + x + "z\rb\r", {"a", x},
                 "line 2 is longer than 65536 bytes, far longer than any line of a site file", 2},
        TextCase{"LineEndStraddlingTwoBlocks", straddling + bytes("b\0"),
                 {straddling.substr(0, BLOCK - 1), "b"}, nulAt(2, 2), 2}),
    [](auto const& a_info) { return std::string(a_info.param.name); });

// Nothing past the block that holds the fault is read: a file of a megabyte
// whose second byte is a NUL costs one block.
TEST(VeltrinSiteTextReading, StopsReadingAtTheFault) {
    SiteDirectory const site(false);
    SiteDirectory::write("file.csv", "a" + std::string(1 << 20, '\0'));
    SiteTextBuffer text("file.csv");
    std::istream stream(&text);
    std::string line;
    std::getline(stream, line);
    text.skipRest();
    EXPECT_EQ(line, "a");
    EXPECT_EQ(text.describeStop(), nulAt(1, 2));
    EXPECT_EQ(text.getNmbBytesRead(), BLOCK);
}

// A file that cannot be opened raises as every reader does; reading it again
// for a message only tells that it cannot.
TEST(VeltrinSiteTextReading, AFileThatCannotBeOpenedIsNamed) {
    SiteDirectory const site(false);
    SiteTextBuffer text;
    EXPECT_FALSE(text.open("missing.csv"));
    try {
        SiteTextBuffer const raising("missing.csv");
        ADD_FAILURE() << "opened";
    } catch (base::Exception const& exception) {
        EXPECT_STREQ(exception.what(), "Cannot open \"missing.csv\": No such file or directory");
    }
}

}  // namespace
}  // namespace zqVeltrinAdapter::test
