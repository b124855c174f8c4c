/*
 * Checks small helpers of the base library against literal results: building and joining strings,
 * dropping duplicates, a two-dimensional array, narrowing file names and filtering text for XML.
 * The tests call the helpers directly and depend on no order among themselves; the one that alters
 * a process-wide stream sets it back. The XML cases sit in a table whose expected text also tells
 * what the yes/no check must answer, so one row tests both functions.
 */
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include "base/core/Vector2d.h"
#include "base/core/algorithm.h"
#include "base/core/stringtools.h"
#include "base/text/filename.h"
#include "base/text/storableText.h"
#include "base/time/Duration.h"

namespace {

// A scoped enum does not convert to int, so concat can write it only through the operator below,
// which is found because it stands in the enum's own namespace.
enum class Colour { Red };
std::ostream& operator<<(std::ostream& a_stream, Colour) { return a_stream << "Red"; }

TEST(StringTools, ConcatWritesEveryKindOfArgument) {
    EXPECT_EQ(base::stringtools::concat("Job '", std::string("J1"), "', ", 42u, " ", -7, " ", Colour::Red), "Job 'J1', 42 -7 Red");
    // Boost writes a path in double quotes and puts & before each quote or & inside it, so a&b
    // comes out as a&&b.
    EXPECT_EQ(base::stringtools::concat("file ", boost::filesystem::path("a&b"), " end"), "file \"a&&b\" end");
    EXPECT_EQ(base::stringtools::concat(boost::filesystem::path("say \"x\"")), "\"say &\"x&\"\"");
    EXPECT_EQ(base::stringtools::concat(), "");
}

TEST(StringTools, ConcatIgnoresCallerStreamSettings) {
    // If concat took over the format of std::cout, 255 would come out as "ff". The stream belongs
    // to the whole process, hence the return to decimal below.
    std::cout << std::hex;
    EXPECT_EQ(base::stringtools::concat(255), "255");
    std::cout << std::dec;
}

TEST(StringTools, Join) {
    // The set hands out its elements sorted, so "a" comes first although "b" was given first.
    EXPECT_EQ(base::stringtools::join(std::set<std::string>{"b", "a"}, ", "), "a, b");
    EXPECT_EQ(base::stringtools::join(std::vector<std::string>{}, ", "), "");
    EXPECT_EQ(base::stringtools::join(std::vector<std::string>{"only"}, ", "), "only");
    // An empty element still gets its separators, so the number of fields can be read back from
    // the result.
    EXPECT_EQ(base::stringtools::join(std::vector<std::string>{"x", "", "y"}, "|"), "x||y");
}

TEST(Algorithm, MakeUnique) {
    std::vector<unsigned> values{3, 1, 3, 2, 1};
    base::algorithm::makeUnique(values, std::less<unsigned>());
    EXPECT_EQ(values, (std::vector<unsigned>{1, 2, 3}));

    std::vector<unsigned> empty;
    base::algorithm::makeUnique(empty, std::less<unsigned>());
    EXPECT_TRUE(empty.empty());

    std::vector<std::string> names{"b", "a", "b"};
    // The comparison also decides the order of the result: with greater, "b" stays ahead of "a".
    base::algorithm::makeUnique(names, std::greater<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
}

TEST(Algorithm, IsUniqueLeavesCallerVector) {
    // The two 2s are not neighbours, so a check of adjacent elements alone would miss them, and
    // sorting in place would show in the comparison below.
    std::vector<unsigned> const values{2, 1, 2};
    EXPECT_FALSE(base::algorithm::isUnique(values));
    EXPECT_EQ(values, (std::vector<unsigned>{2, 1, 2}));
    EXPECT_TRUE(base::algorithm::isUnique(std::vector<unsigned>{2, 1}));
    EXPECT_TRUE(base::algorithm::isUnique(std::vector<unsigned>{}));
    EXPECT_TRUE(base::algorithm::isUnique(std::vector<unsigned>{5}));
}

using Grid = base::Vector2d<base::Duration>;

TEST(Vector2d, LaysOutRowAfterRow) {
    Grid grid(3, 2);
    EXPECT_EQ(grid.getWidth(), 3u);
    EXPECT_EQ(grid.getHeight(), 2u);
    EXPECT_EQ(grid.at(1, 1), base::Duration(0));
    grid.at(2, 1) = base::Duration(7);
    grid.at(0, 1) = base::Duration(5);
    EXPECT_EQ(grid.at(2, 1), base::Duration(7));
    EXPECT_EQ(grid.at(0, 1), base::Duration(5));
    // Taking a row as 2 cells long instead of 3 would make (0, 1) and (2, 0) share index 2, and
    // the 5 written above would turn up here.
    EXPECT_EQ(grid.at(2, 0), base::Duration(0));
}

TEST(Vector2d, RaisesOutsideTheGrid) {
    Grid grid(3, 2);
    // Column 3 of row 0 would be flat index 3, which exists as (0, 1); the column therefore has to
    // be checked by itself, not just the total size.
    EXPECT_THROW(grid.at(3, 0), Grid::OutOfRangeException);
    EXPECT_THROW(grid.at(0, 2), Grid::OutOfRangeException);
    // A grid without width has no cells, and its height is then reported as 0 rather than the 4
    // asked for.
    Grid const empty(0, 4);
    EXPECT_EQ(empty.getHeight(), 0u);
    EXPECT_THROW(empty.at(0, 0), Grid::OutOfRangeException);
    try {
        grid.at(5, 5);
    } catch (base::Exception const& e) {
        EXPECT_STREQ(e.what(), "Vector2d was accessed beyond its current width and height");
    }
}

TEST(Filename, NarrowsNamesWithoutTheLocale) {
    EXPECT_EQ(base::filename::toStdString(L"log.ini"), "log.ini");
    // Each character outside ASCII becomes one question mark, whatever the locale, so the length
    // in characters stays the same.
    EXPECT_EQ(base::filename::toStdString(L"Gr\u00fc\u00dfe.xml"), "Gr??e.xml");
    EXPECT_EQ(base::filename::toFsString(L"log.ini"), "log.ini");
    EXPECT_EQ(base::filename::toFsString(L"Gr\u00fc\u00dfe \u20ac\U0001F600"),
              "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ(base::filename::fromFsString("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac\xf0\x9f\x98\x80"),
              L"Gr\u00fc\u00dfe \u20ac\U0001F600");
}

}  // namespace

namespace {

struct StorableCase {
    char const* name;
    std::string text;
    std::string storable;  // the text as toStorableText gives it
};

std::string const REPLACEMENT = "\xEF\xBF\xBD";

}  // namespace

// Exactly the characters of XML 1.0 pass; every other byte or character
// becomes one U+FFFD.
TEST(StorableText, HoldsExactlyWhatXmlCanHold) {
    // A well-formed character that XML forbids gives one replacement for all its bytes, while
    // broken UTF-8 gives one per byte: U+FFFE (three bytes) becomes one, the surrogate ED A0 80
    // becomes three. The C0 row passes the length 6 because its text ends in a NUL that a plain
    // literal would lose.
    std::vector<StorableCase> const cases{
        {"printable ASCII", "Lot A-1", "Lot A-1"},
        {"tab and line ends", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"delete and C1 controls", "a\x7F\xC2\x85", "a\x7F\xC2\x85"},
        {"last characters before and after the surrogates", "\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},
        {"U+FFFD and the last plane", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
        {"C0 controls", std::string("a\x01" "b\x1B" "c\0", 6), "a" + REPLACEMENT + "b" + REPLACEMENT + "c" + REPLACEMENT},
        {"U+FFFE", "L\xEF\xBF\xBE" "2", "L" + REPLACEMENT + "2"},
        {"U+FFFF", "\xEF\xBF\xBF", REPLACEMENT},
        {"a byte that is no UTF-8", "A\xFF" "B", "A" + REPLACEMENT + "B"},
        {"a cut sequence", "A\xEF\xBF", "A" + REPLACEMENT + REPLACEMENT},
        {"an encoded surrogate", "\xED\xA0\x80", REPLACEMENT + REPLACEMENT + REPLACEMENT},
        {"an overlong form", "\xC0\xAF", REPLACEMENT + REPLACEMENT},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base::toStorableText(c.text), c.storable);
        // Text counts as storable exactly when the conversion leaves it unchanged, so a U+FFFD
        // already in the input is accepted.
        EXPECT_EQ(base::isStorableText(c.text), c.text == c.storable);
        EXPECT_TRUE(base::isStorableText(base::toStorableText(c.text)));
    }
}
