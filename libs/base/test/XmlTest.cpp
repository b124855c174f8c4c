#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/archive/persistence.h"
#include "base/xml/XmlEscapingStream.h"
#include "base/xml/XmlInput.h"
#include "base/xml/XmlScanner.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/malformedXml.h"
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

std::vector<std::string> const& wellFormedDocuments() {
    static std::vector<std::string> const documents = {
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
        "<r>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80&amp;&#x41;]]&gt;]]]&#10;<!-- \xC3\xA9 --><?pi \xE2\x82\xAC?></r>",
    };
    return documents;
}

// What is well-formed stays readable: xmllint takes each document, and the
// scanner reads it to its end.
TEST(XmlScanner, TakesWhatIsWellFormed) {
    bool const lint = testSupport::xmllint::isAvailable();
    testSupport::TemporaryDirectory const directory;
    for (std::string const& document : wellFormedDocuments()) {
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

// A stream that has a_chunk bytes ready at a time, as a file read in small
// blocks; it counts the bytes it has handed out.
class ChunkedStreambuf : public std::streambuf {
public:
    ChunkedStreambuf(std::string a_text, std::size_t a_chunk) : m_text(std::move(a_text)), m_chunk(a_chunk) {}

    std::size_t getTaken() const { return m_next - static_cast<std::size_t>(egptr() - gptr()); }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        if (m_next == m_text.size()) {
            return traits_type::eof();
        }
        std::size_t const size = std::min(m_chunk, m_text.size() - m_next);
        char* const begin = &m_text[m_next];
        setg(begin, begin, begin + size);
        m_next += size;
        return traits_type::to_int_type(*begin);
    }

private:
    std::string m_text;
    std::size_t m_chunk;
    std::size_t m_next = 0;
};

// What the scanner gives: its tokens (texts joined) and its fault.
std::vector<std::string> transcript(base::XmlScanner::Failure& a_failure,
                                    std::function<base::XmlScanner(base::XmlScanner::Failure)> const& a_scanner) {
    std::vector<std::string> lines;
    try {
        base::XmlScanner scanner = a_scanner(a_failure);
        using Kind = base::XmlScanner::Token::Kind;
        while (true) {
            base::XmlScanner::Token const& token = scanner.next();
            if (token.kind == Kind::end) {
                break;
            }
            std::string line;
            switch (token.kind) {
                case Kind::startElement:
                    line = "<" + std::string(token.name);
                    for (base::XmlScanner::Attribute const& attribute : scanner.getAttributes()) {
                        line += " " + std::string(attribute.name) + "=" + std::string(attribute.value);
                    }
                    break;
                case Kind::endElement: line = "</" + std::string(token.name); break;
                case Kind::text: line = "text " + std::string(token.text); break;
                case Kind::cdata: line = "cdata " + std::string(token.text); break;
                case Kind::comment: line = "comment " + std::string(token.text); break;
                case Kind::end: break;
            }
            if (token.kind == Kind::text && !lines.empty() && lines.back().rfind("text ", 0) == 0) {
                lines.back() += token.text;  // a text read in pieces
            } else {
                lines.push_back(line);
            }
        }
    } catch (std::runtime_error const& fault) {
        // Read from a stream, the part of a text before its fault comes as a
        // token of its own: the text of a fault is left out.
        if (!lines.empty() && lines.back().rfind("text ", 0) == 0) {
            lines.pop_back();
        }
        lines.push_back(std::string("fault ") + fault.what());
    }
    return lines;
}

// The documents of the readers' tests of malformed XML, each piece put into a
// small document.
std::vector<std::string> malformedDocuments() {
    using testSupport::malformedXml::Place;
    std::string const host =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE r>\n<r a=\"1\">\n<inner b=\"2\">lot</inner>\n</r>\n";
    auto const replaced = [](std::string a_text, std::string const& a_what, std::string const& a_by) {
        return a_text.replace(a_text.find(a_what), a_what.size(), a_by);
    };
    std::vector<std::string> documents;
    for (auto const& piece : testSupport::malformedXml::pieces()) {
        std::string marked;
        switch (piece.place) {
            case Place::Attributes: marked = replaced(host, "<inner b=\"2\"", "<inner b=\"2\"" + piece.text); break;
            case Place::Content: marked = replaced(host, "lot", piece.text); break;
            case Place::Prolog: marked = replaced(host, "<!DOCTYPE r>", "<!DOCTYPE r>" + piece.text); break;
            case Place::Epilog: marked = host + piece.text; break;
            case Place::Declaration: marked = piece.text + host.substr(host.find('\n')); break;
            case Place::DocumentType: marked = replaced(host, "<!DOCTYPE r>", piece.text); break;
        }
        std::size_t line = 0;
        std::size_t column = 0;
        documents.push_back(testSupport::malformedXml::unmarked(marked, line, column));
    }
    // Faults of bytes: a NUL byte, bytes that are no UTF-8 and characters
    // XML cannot hold, in each part of a document.
    for (std::string const& bad : {std::string(1, '\0'), std::string("\xFF"), std::string("\xC3("), std::string("\x01"),
                                   std::string("&#1;"), std::string("\xED\xA0\x80")}) {
        for (std::string const& document : {"<r>ab" + bad + "cd</r>", "<r a=\"x" + bad + "\"/>",
                                            "<r><!-- x" + bad + " --></r>", "<r><?pi x" + bad + "?></r>",
                                            "<r><![CDATA[x" + bad + "]]></r>", bad + "<r/>", "<r/>" + bad}) {
            documents.push_back(document);
        }
    }
    return documents;
}

// A document read from a stream, as the stream has it ready, gives the tokens
// and the fault that the document held in memory gives: wherever the blocks
// of the stream end, in a tag, a reference, a character of several bytes,
// "]]>" or before a fault.
TEST(XmlScanner, ReadFromAStreamGivesWhatTheWholeDocumentGives) {
    base::XmlScanner::Failure failure = [](std::size_t a_line, std::size_t a_column, std::string const& a_reason) {
        throw std::runtime_error(std::to_string(a_line) + ":" + std::to_string(a_column) + ": " + a_reason);
    };
    std::vector<std::string> documents = wellFormedDocuments();
    for (std::string const& document : malformedDocuments()) {
        documents.push_back(document);
    }
    for (std::string const& document : documents) {
        SCOPED_TRACE(document);
        std::vector<std::string> const whole = transcript(
            failure, [&document](base::XmlScanner::Failure a_failure) { return base::XmlScanner(document, a_failure); });
        for (std::size_t const chunk : {1, 2, 3, 5, 8, 65536}) {
            SCOPED_TRACE(chunk);
            for (bool const mayHandBack : {false, true}) {
                ChunkedStreambuf source(document, chunk);
                base::XmlInput input(source, mayHandBack);
                EXPECT_EQ(whole, transcript(failure, [&input](base::XmlScanner::Failure a_failure) {
                              return base::XmlScanner(input, a_failure);
                          }));
                ChunkedStreambuf documentSource(document, chunk);
                std::istringstream wholeSource(document);
                base::persistence::detail::TakenDocument const taken =
                    base::persistence::detail::takeDocument(*wholeSource.rdbuf(), !mayHandBack);
                base::persistence::detail::TakenDocument const read =
                    base::persistence::detail::takeDocument(documentSource, !mayHandBack);
                EXPECT_EQ(taken.text, read.text);
                EXPECT_EQ(taken.fault, read.fault);
            }
        }
    }
}

// A document is refused once its fault has been read, whatever follows: a
// megabyte after the fault stays unread.
TEST(XmlScanner, RefusesADocumentWhenItsFaultIsRead) {
    struct Case {
        char const* name;
        std::string head;  // the fault at its end
        char const* fault;
    };
    std::string const declaration = "<?xml version=\"1.0\"?>\n";
    std::vector<Case> const cases = {
        {"NulAtTheStart", std::string(1, '\0'), "line 1, column 1: the document holds a NUL byte"},
        {"TextBeforeTheRoot", "\xFF", "line 1, column 1: text outside the root element"},
        {"NulInText", declaration + "<r>" + std::string(3000, 'a') + std::string(1, '\0'),
         "line 2, column 3004: the document holds a NUL byte"},
        {"NoUtf8InText", declaration + "<r>\xFF", "line 2, column 4: the document holds a byte that is not UTF-8"},
        {"NoUtf8InAComment", declaration + "<r><!-- \xFF",
         "line 2, column 9: the comment holds a byte that is not UTF-8"},
        {"NoUtf8InAnInstruction", declaration + "<r><?pi \xFF",
         "line 2, column 9: the processing instruction holds a byte that is not UTF-8"},
        {"ReferenceToNoCharacter", declaration + "<r>&#0;", "line 2, column 4: invalid character reference"},
        {"MisplacedClosingTag", declaration + "<r></s>", "line 2, column 4: </s> does not close <r> of line 2"},
    };
    std::string const rest(1 << 20, 'a');
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool const toTheEnd : {true, false}) {
            ChunkedStreambuf source(c.head + rest, 4096);
            base::persistence::detail::TakenDocument const taken =
                base::persistence::detail::takeDocument(source, toTheEnd);
            EXPECT_EQ(c.fault, taken.fault);
            EXPECT_LE(source.getTaken(), c.head.size() + 2 * 4096 + 65536);
        }
    }
}

// A reader's rules are told whole names, wherever the blocks of the stream
// end: each element's and each attribute's, with the depth.
TEST(XmlScanner, RulesAreToldWholeNames) {
    std::string const document = "<root first=\"1\"><record second=\"2\" third='3'><inner/></record></root>";
    std::vector<std::string> const expected = {"1 root", "1 root first", "2 record", "2 record second",
                                               "2 record third", "3 inner"};
    base::XmlScanner::Failure const failure = [](std::size_t, std::size_t, std::string const& a_reason) {
        throw std::runtime_error(a_reason);
    };
    for (std::size_t const chunk : {1, 2, 3, 5, 8}) {
        SCOPED_TRACE(chunk);
        ChunkedStreambuf source(document, chunk);
        base::XmlInput input(source, true);
        base::XmlScanner scanner(input, failure);
        std::vector<std::string> told;
        base::XmlScanner::Rules rules;
        rules.element = [&told](std::string_view a_element, std::size_t a_depth, char const*) {
            told.push_back(std::to_string(a_depth) + " " + std::string(a_element));
            return base::XmlScanner::AttributeUse::judge;
        };
        rules.attribute = [&told](std::string_view a_element, std::size_t a_depth, std::string_view a_name,
                                  char const*) {
            told.push_back(std::to_string(a_depth) + " " + std::string(a_element) + " " + std::string(a_name));
            return true;
        };
        scanner.setRules(rules);
        while (scanner.next().kind != base::XmlScanner::Token::Kind::end) {
        }
        // A tag scanned again once more of it is read tells its names again.
        told.erase(std::unique(told.begin(), told.end()), told.end());
        std::vector<std::string> once;
        for (std::string const& name : told) {
            if (std::find(once.begin(), once.end(), name) == once.end()) {
                once.push_back(name);
            }
        }
        EXPECT_EQ(expected, once);
    }
}

}  // namespace xmlTest
