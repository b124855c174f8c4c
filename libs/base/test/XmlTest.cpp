#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/XmlEscapingStream.h"
#include "base/XmlScanner.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/xmllint.h"

namespace xmlTest {

namespace fs = boost::filesystem;

std::string escaped(std::string const& a_document, bool a_characterByCharacter) {
    std::ostringstream target;
    {
        base::XmlEscapingStream stream(target);
        if (a_characterByCharacter) {
            for (char const c : a_document) {
                stream << c;
                stream.flush();  // every place of the document at a block boundary
            }
        } else {
            stream << a_document;
        }
    }
    return target.str();
}

void writeText(fs::path const& a_path, std::string const& a_text) {
    std::ofstream(a_path.string(), std::ios::binary) << a_text;
}

// Only what a reader would change is escaped: tab, line feed and carriage
// return in attribute values, carriage return in text; comments, processing
// instructions, CDATA sections and the document type pass as they are.
TEST(XmlEscapingStream, EscapesOnlyWhatAReaderWouldChange) {
    std::string const document =
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r>\n<r a=\"x\ty\nz\rw\" b='p\tq\"\r'>t\tu\nv\rw"
        "<!-- c\r\t\"x' - -- ->--><![CDATA[d\r\"]]]><?pi \"\r' ?? ?><e/><f g=\"&quot;\t'\"/>\r</r>\r\n";
    std::string const expected =
        "<?xml version=\"1.0\"?>&#13;\n<!DOCTYPE r>\n<r a=\"x&#9;y&#10;z&#13;w\" b='p&#9;q\"&#13;'>t\tu\nv&#13;w"
        "<!-- c\r\t\"x' - -- ->--><![CDATA[d\r\"]]]><?pi \"\r' ?? ?><e/><f g=\"&quot;&#9;'\"/>&#13;</r>&#13;\n";
    EXPECT_EQ(expected, escaped(document, false));
    EXPECT_EQ(expected, escaped(document, true));
    std::string const plain = "<?xml version=\"1.0\"?>\n<r a=\"1\">\n\t<b>x y</b>\n</r>\n";
    EXPECT_EQ(plain, escaped(plain, false));
}

// A conforming reader returns the texts as they were before escaping.
TEST(XmlEscapingStream, ConformingReaderGetsTheTextsAsWritten) {
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    testSupport::TemporaryDirectory const directory;
    fs::path const path = directory.path() / "escaped.xml";
    writeText(path, escaped("<r a=\"\tx\ny\rz\r\n\"><t>\tu\r\nv\rw\n</t></r>\n", false));
    EXPECT_EQ("\tx\ny\rz\r\n", testSupport::xmllint::stringOf(path, "/r/@a"));
    EXPECT_EQ("\tu\r\nv\rw\n", testSupport::xmllint::stringOf(path, "/r/t"));
}

// What is well-formed stays readable: xmllint takes each document, and the
// scanner reads it to its end.
TEST(XmlScanner, TakesWhatIsWellFormed) {
    bool const lint = testSupport::xmllint::isAvailable();
    testSupport::TemporaryDirectory const directory;
    std::vector<std::string> const documents = {
        "<r/>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='latin1' standalone='no' ?><r/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n<r/>\n",
        "<r a=\"&lt;&gt;&amp;&apos;&quot;&#9;&#x41;&#xe9;&#128512;\" b = 'x>\"y' c=\"\">&lt;&gt;&amp;]]&#10;>x</r>",
        "<r><![CDATA[<&]]]]><![CDATA[]]><!----><!-- - --><?pi?><?pi-x data ? > ?><?xml-stylesheet x?></r>",
        "<r\t\na=\"1\"\r\n/>",
        "<\xC3\xA9l\xC3\xA9 xmlns:p=\"u\" p:a=\"1\"><p:b/><a.b-c_d\xC2\xB7/></\xC3\xA9l\xC3\xA9>",
        "<r></r >",
        "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>",
        "<!DOCTYPE r PUBLIC \"-//X//Y//EN\" 'r.dtd'><r/>",
        "<!DOCTYPE r [\n<!ELEMENT r ANY>\n<!ATTLIST r a CDATA \"x>y\">\n<!ENTITY e \"<v>\">\n<!-- ']> -->\n"
        "<?pi x?>\n<!ENTITY % p \"\">\n%p;\n]>\n<r/>",
        "<!-- before --><?pi x?>\n<r/><!-- after -->\n<?pi y?>\n",
    };
    for (std::string const& document : documents) {
        SCOPED_TRACE(document);
        if (lint) {
            fs::path const path = directory.path() / "good.xml";
            writeText(path, document);
            std::string message;
            EXPECT_TRUE(testSupport::xmllint::isWellFormed(path, message)) << message;
        }
        base::XmlScanner scanner(document, [](std::size_t a_line, std::size_t a_column, std::string const& a_reason) {
            throw std::runtime_error(std::to_string(a_line) + ":" + std::to_string(a_column) + ": " + a_reason);
        });
        try {
            while (scanner.next().kind != base::XmlScanner::Token::Kind::end) {
            }
        } catch (std::exception const& exception) {
            ADD_FAILURE() << exception.what();
        }
    }
}

}  // namespace xmlTest
