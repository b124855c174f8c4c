// Texts inside a document: a value is read up to the longest text
// (xml::MAX_TEXT_LENGTH) and refused one byte past it, a number of letters
// at its first letter and a CDATA section where a number begins as what it
// is, however long the text that follows; blanks between the elements are
// passed over, blanks only as a value refused at the closing tag.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "PersistenceTestSupport.h"
#include "base/archive/persistence.h"
#include "base/xml/xmlLimits.h"

namespace {

struct BoundCase {
    char const* name;
    std::string from;  // in the sample document
    std::string to;    // "@" marks the place of the refusal; none: the document loads
    std::string reason;
};

std::size_t const LONGEST = base::xml::MAX_TEXT_LENGTH;
std::string const NAME = "<name>lot A&amp;B</name>";
std::string const NUMBER = "<number>42</number>";

// "line L, column C" of the offset in the text.
std::string placeInText(std::string const& a_text, std::size_t a_offset) {
    std::size_t const lineFeed = a_text.rfind('\n', a_offset - 1);
    return "line " + std::to_string(1 + std::count(a_text.begin(), a_text.begin() + a_offset, '\n')) + ", column " +
           std::to_string(a_offset - (lineFeed == std::string::npos ? 0 : lineFeed + 1) + 1);
}

TEST_F(Persistence, TextsAreReadUpToTheLongest) {
    std::string const good = readText(TEST_DATA_DIR "/persistence/sample-v15.xml");
    std::string const longName = std::string(LONGEST, 'x');
    std::string const letters = std::string(2 * LONGEST, 'a');
    BoundCase const cases[] = {
        {"TheLongestName", NAME, "<name>" + longName + "</name>", ""},
        {"ANameOneByteLonger", NAME, "<name>" + longName + "@y</name>",
         "the text of <name> is longer than 65536 bytes, more than the archive reads"},
        {"ANameAfterBlanks", NAME, "<name>\n" + std::string(3 * LONGEST, ' ') + longName + "@y</name>",
         "the text of <name> is longer than 65536 bytes, more than the archive reads"},
        {"ANameOfBlanks", NAME, "<name>" + std::string(LONGEST + 1, ' ') + "@</name>",
         "the text of <name> is longer than 65536 bytes, more than the archive reads"},
        {"ANumberOfLetters", NUMBER, "<number>\n\t@" + letters + "</number>",
         "expected a whole number from 0 to 4294967295 in <number>, found '" + std::string(60, 'a') + "...'"},
        {"ACdataSectionForANumber", NUMBER, "<number>@<![CDATA[" + letters + "]]></number>",
         "expected a whole number from 0 to 4294967295 in <number>, found a CDATA section"},
        {"BlanksBetweenTheElements", NUMBER,
         std::string(8 * LONGEST, ' ') + "\n" + NUMBER + std::string(8 * LONGEST, '\n'), ""},
    };
    fs::path const path = m_directory / "texts.xml";
    writeText(path, good);
    Sample sample;
    base::persistence::loadFromFile(path.wstring(), sample);
    for (BoundCase const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string document = replaced(good, c.from, c.to);
        std::size_t const at = document.find('@');
        if (at != std::string::npos) {
            document.erase(at, 1);
        }
        writeText(path, document);
        Sample loaded;
        try {
            base::persistence::loadFromFile(path.wstring(), loaded);
            EXPECT_EQ("", c.reason) << "loaded";
            Sample expected = sample;
            if (c.from == NAME) {
                expected.m_name = longName;
            }
            EXPECT_TRUE(loaded == expected);
        } catch (base::Exception const& exception) {
            EXPECT_EQ("Cannot load '" + path.string() + "': " + placeInText(document, at) + ": " + c.reason,
                      exception.what());
        }
    }
}

}  // namespace
