/*
 * Checks the license list in its two forms: as a sequence of entries with name and text, and as
 * the notice written to a stream. The notice is cut at its separator lines into one block per
 * entry, and the blocks are compared by their beginnings and ends, or whole where short. Order,
 * spacing and line ends all count, since the comparisons are exact.
 */
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/run/LicenseReference.h"

namespace {

// The line end belongs to the separator, so splitting at it leaves each block starting directly
// with its name line.
std::string const SEPARATOR = std::string(80, '-') + "\n";

std::string notice() {
    std::ostringstream text;
    text << base::LicenseReference::getInstance();
    return text.str();
}

// Counts without overlap, as the search resumes behind each match: "aa" occurs twice in "aaaa", at
// 0 and 2. The part must not be empty, or the position would never advance.
std::size_t occurrences(std::string const& a_text, std::string const& a_part) {
    std::size_t count = 0;
    for (std::size_t position = a_text.find(a_part); position != std::string::npos;
         position = a_text.find(a_part, position + a_part.size())) {
        ++count;
    }
    return count;
}

// The parts between the separators.
std::vector<std::string> split(std::string const& a_text, std::string const& a_separator) {
    // Gives one part more than there are separators: "a|b" cut at "|" gives "a" and "b". The
    // separator must not be empty.
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (std::size_t end = a_text.find(a_separator); end != std::string::npos;
         begin = end + a_separator.size(), end = a_text.find(a_separator, begin)) {
        parts.push_back(a_text.substr(begin, end - begin));
    }
    // The rest after the last separator is added even when empty, so a separator at the very end
    // would show up as an extra empty part.
    parts.push_back(a_text.substr(begin));
    return parts;
}

// Searching backwards from position 0 can match only at 0, so the rest of the text is not scanned.
bool startsWith(std::string const& a_text, std::string const& a_begin) { return a_text.rfind(a_begin, 0) == 0; }

bool endsWith(std::string const& a_text, std::string const& a_end) {
    // The length test must come first: with a longer a_end the unsigned subtraction would wrap and
    // compare would throw std::out_of_range.
    return a_text.size() >= a_end.size() && a_text.compare(a_text.size() - a_end.size(), a_end.size(), a_end) == 0;
}

TEST(LicenseReference, ListsTheFourEntriesInOrder) {
    std::vector<std::string> names;
    for (auto const& license : base::LicenseReference::getInstance()) {
        names.push_back(license.name);
        // The blocks of the notice depend on this line end: the empty line that closes a block is
        // the text's own line end followed by one more.
        EXPECT_EQ(license.text.back(), '\n') << license.name;
    }
    // The double blanks in the last two names are part of the expected text.
    std::vector<std::string> const expected = {
        "Boost C++ Libraries, Boost License, www.boost.org",
        "Google Test, Google Test License, https://github.com/google/googletest",
        "QT (dynamically linked),  LGPL v3, www.qt.io",
        "Icons from https://github.com/google/material-design-icons,  Apache License Version 2.0",
    };
    EXPECT_EQ(names, expected);
    // Two calls have to return the same object, not equal copies.
    EXPECT_EQ(&base::LicenseReference::getInstance(), &base::LicenseReference::getInstance());
}

TEST(LicenseReference, NoticeHasTheListThenTheSeparatedBlocks) {
    std::string const text = notice();
    std::string const head =
        "This project uses the following resources, libraries and classes:\n\n"
        "- Boost C++ Libraries, Boost License, www.boost.org\n"
        "- Google Test, Google Test License, https://github.com/google/googletest\n"
        "- QT (dynamically linked),  LGPL v3, www.qt.io\n"
        "- Icons from https://github.com/google/material-design-icons,  Apache License Version 2.0\n"
        "\n\nThey require the following licenses:\n\n" +
        SEPARATOR;
    // Asserted because the split below starts at head.size(), and substr throws if the text is
    // shorter than that. Here a short text merely compares unequal.
    ASSERT_EQ(text.substr(0, head.size()), head);
    // One separator closes the head and three stand between the four blocks; none follows the last
    // block. A license text containing such a line would raise the count.
    EXPECT_EQ(occurrences(text, SEPARATOR), 4u);

    // Each block: name line, empty line, text, empty line; blocks joined by the separator.
    std::vector<std::string> const blocks = split(text.substr(head.size()), SEPARATOR);
    // With the head and its separator cut off, three separators remain, which give four parts. The
    // assertion guards the indexing below.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_TRUE(startsWith(blocks[0], "Boost C++ Libraries, Boost License, www.boost.org\n\n"
                                      "Boost Software License - Version 1.0 - August 17th, 2003\n"));
    EXPECT_TRUE(endsWith(blocks[0], "OTHER\nDEALINGS IN THE SOFTWARE.\n\n"));
    EXPECT_TRUE(startsWith(blocks[1], "Google Test, Google Test License, https://github.com/google/googletest\n\n"
                                      "Copyright 2008, Google Inc.\n"));
    EXPECT_TRUE(endsWith(blocks[1], "OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.\n\n"));
    EXPECT_TRUE(startsWith(blocks[2], "QT (dynamically linked),  LGPL v3, www.qt.io\n\n"
                                      "                   GNU LESSER GENERAL PUBLIC LICENSE\n"));
    EXPECT_TRUE(endsWith(blocks[2], "that version for the\nLibrary.\n\n"));
    // This entry is short enough to compare whole, which also shows that nothing follows the last
    // block.
    EXPECT_EQ(blocks[3],
              "Icons from https://github.com/google/material-design-icons,  Apache License Version 2.0\n\n"
              "Apache License, Version 2.0, January 2004\n\nhttps://www.apache.org/licenses/LICENSE-2.0\n\n");

    // A single entry can be streamed too and begins like its block in the notice: name, empty
    // line, text.
    std::ostringstream single;
    single << *base::begin(base::LicenseReference::getInstance());
    EXPECT_EQ(single.str().rfind("Boost C++ Libraries, Boost License, www.boost.org\n\n"
                                 "Boost Software License - Version 1.0 - August 17th, 2003\n\nPermission is hereby",
                                 0),
              0u);
}

TEST(LicenseReference, TextsAreThePublishedOnes) {
    // Copied into a vector so that the entries can be counted and reached by index.
    std::vector<base::LicenseReference::License> const licenses(base::begin(base::LicenseReference::getInstance()),
                                                                base::end(base::LicenseReference::getInstance()));
    ASSERT_EQ(licenses.size(), 4u);
    EXPECT_EQ(licenses[0].text.rfind("Boost Software License - Version 1.0 - August 17th, 2003\n", 0), 0u);
    // A sentence from the middle, with its line break, catches a text that was cut or wrapped anew
    // between its correct beginning and end.
    EXPECT_NE(licenses[0].text.find("The copyright notices in the Software and this entire statement, including\n"),
              std::string::npos);
    EXPECT_TRUE(endsWith(licenses[0].text, "OTHER\nDEALINGS IN THE SOFTWARE.\n"));

    EXPECT_EQ(licenses[1].text.rfind("Copyright 2008, Google Inc.\nAll rights reserved.\n\n", 0), 0u);
    EXPECT_NE(licenses[1].text.find("    * Neither the name of Google Inc. nor the names of its\n"), std::string::npos);
    EXPECT_TRUE(endsWith(licenses[1].text, "\nOF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.\n"));

    EXPECT_EQ(licenses[2].text.rfind("                   GNU LESSER GENERAL PUBLIC LICENSE\n"
                                     "                       Version 3, 29 June 2007\n",
                                     0),
              0u);
    // Some Linux systems install this license text here. Where the file can be opened, the entry
    // has to match it byte for byte; elsewhere only the title lines above are checked.
    std::ifstream published("/usr/share/common-licenses/LGPL-3");
    if (published) {
        EXPECT_EQ(licenses[2].text,
                  std::string(std::istreambuf_iterator<char>(published), std::istreambuf_iterator<char>()));
    }

    // This entry holds a short reference to the license instead of its full wording.
    EXPECT_EQ(licenses[3].text,
              "Apache License, Version 2.0, January 2004\n\nhttps://www.apache.org/licenses/LICENSE-2.0\n");
}

}  // namespace
