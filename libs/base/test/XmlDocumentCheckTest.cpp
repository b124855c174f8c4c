/*
 * Runs a table of small XML documents through the fault check and compares the whole message, line
 * and column included.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/xml/xmlDocumentCheck.h"

namespace xmlDocumentCheckTest {

namespace {

struct Case {
    char const* name;
    std::string document;
    // Empty for a document without a fault.
    std::string fault;
};

// A document the system wrote is checked as XML and for what XML cannot hold,
// whatever its attributes: it is no archive.
TEST(XmlDocumentCheck, FindsTheFirstFaultOfADocumentThatIsNoArchive) {
    std::string const start = "<?xml version=\"1.0\"?>\n<Solution Lot=\"L1\">";
    Case const cases[] = {
        {"valid", start + "<Step Tool='T'>a &amp; b<![CDATA[<c>]]></Step></Solution>\n<!-- end -->", ""},
        {"control character in a text", start + "ab\x01</Solution>",
         "line 2, column 22: the document holds the character U+1, which XML cannot hold"},
        {"reference in a value", start + "<Step Tool=\"a&#1;\"/></Solution>",
         "line 2, column 33: the document holds a reference to the character U+1, which XML cannot hold"},
        {"no UTF-8 in CDATA", start + "<![CDATA[\xff]]></Solution>",
         "line 2, column 29: the document holds a byte that is not UTF-8"},
        {"second root", start + "</Solution><Solution/>", "line 2, column 31: a second root element <Solution>"},
        {"not closed", start + "<Step>", "line 2, column 26: the document ends inside <Step> of line 2"},
    };
    for (Case const& c : cases) {
        // Names the case in a failure, as the loop runs on after one.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fault, base::xml::findDocumentFault(c.document));
    }
}

}  // namespace

}  // namespace xmlDocumentCheckTest
