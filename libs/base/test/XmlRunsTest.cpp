// Documents read from a stream: long runs that no reader needs (comments,
// processing instructions, blanks) are passed over without being held, and
// read again from what was kept the texts come whole, the lines and columns
// of faults as in the whole document; a reader's rules refuse at the first
// byte they cannot take, having read hardly further; a repeated attribute is
// found among as many attributes as there are.
#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/archive/persistence.h"
#include "base/xml/XmlInput.h"
#include "base/xml/XmlScanner.h"
#include "base/xml/XmlTextStreambuf.h"

namespace xmlRunsTest {

using Kind = base::XmlScanner::Token::Kind;

// A document of parts, each a text repeated a number of times, handed out a
// block at a time and never held whole; it counts the bytes taken.
class PartsStreambuf : public std::streambuf {
public:
    struct Part {
        std::string text;
        std::size_t times = 1;
    };

    explicit PartsStreambuf(std::vector<Part> a_parts) : m_parts(std::move(a_parts)) {}

    std::size_t getTaken() const { return m_taken - static_cast<std::size_t>(egptr() - gptr()); }

    static std::string whole(std::vector<Part> const& a_parts) {
        std::string text;
        for (Part const& part : a_parts) {
            for (std::size_t i = 0; i < part.times; ++i) {
                text += part.text;
            }
        }
        return text;
    }

protected:
    int_type underflow() override {
        m_block.clear();
        while (m_block.size() < 4096 && m_part < m_parts.size()) {
            Part const& part = m_parts[m_part];
            m_block += part.text;
            if (++m_repeat == part.times) {
                ++m_part;
                m_repeat = 0;
            }
        }
        if (m_block.empty()) {
            return traits_type::eof();
        }
        m_taken += m_block.size();
        setg(&m_block[0], &m_block[0], &m_block[0] + m_block.size());
        return traits_type::to_int_type(m_block[0]);
    }

private:
    std::vector<Part> m_parts;
    std::size_t m_part = 0;
    std::size_t m_repeat = 0;
    std::string m_block;
    std::size_t m_taken = 0;
};

base::XmlScanner::Failure const failure = [](std::size_t a_line, std::size_t a_column, std::string const& a_reason) {
    throw std::runtime_error("line " + std::to_string(a_line) + ", column " + std::to_string(a_column) + ": " +
                             a_reason);
};

// The tokens of the scan, texts joined, comments without their texts (a
// comment passed over keeps only its last part); its fault at the end.
std::vector<std::string> transcript(base::XmlScanner& a_scanner) {
    std::vector<std::string> lines;
    try {
        for (base::XmlScanner::Token const* token = &a_scanner.next(); token->kind != Kind::end;
             token = &a_scanner.next()) {
            switch (token->kind) {
                case Kind::startElement: lines.push_back("<" + std::string(token->name)); break;
                case Kind::endElement: lines.push_back("</" + std::string(token->name)); break;
                case Kind::text:
                    if (!lines.empty() && lines.back().rfind("text ", 0) == 0) {
                        lines.back() += token->text;
                    } else {
                        lines.push_back("text " + std::string(token->text));
                    }
                    break;
                case Kind::cdata: lines.push_back("cdata " + std::string(token->text)); break;
                case Kind::comment: lines.push_back("comment"); break;
                case Kind::end: break;
            }
        }
    } catch (std::runtime_error const& fault) {
        lines.push_back(std::string("fault ") + fault.what());
    }
    return lines;
}

std::string faultOf(std::vector<std::string> const& a_transcript) {
    return !a_transcript.empty() && a_transcript.back().rfind("fault ", 0) == 0 ? a_transcript.back() : "";
}

struct RunCase {
    char const* name;
    std::vector<PartsStreambuf::Part> parts;
    bool isHeld = false;      // its blanks change too often to be counted: kept as they stand
    // That the archive's check finds beyond the document's XML faults: a text
    // longer than the archive reads.
    std::string archiveFault = "";
};

void PrintTo(RunCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::size_t const MEGA = std::size_t(1) << 20;

// 256 blanks of every kind, mixed so that no short pattern repeats in them.
std::string mixedBlanks() {
    std::string blanks;
    unsigned state = 1;
    while (blanks.size() < 256) {
        state = state * 1103515245u + 12345u;
        blanks += " \t\r\n"[(state >> 16) & 3];
    }
    return blanks;
}

std::vector<RunCase> const runCases = {
    {"CommentInTheProlog", {{"<?xml version=\"1.0\"?>\n<!--"}, {"ab\n", MEGA}, {"-->\n<r>x</r>\n"}}},
    {"CommentOfCharactersOfSeveralBytes",
     {{"<r><!-- "}, {"\xC3\xA9t\xE2\x82\xAC\n", MEGA}, {" --><a/>\n</r>"}}},
    {"InstructionInAnElement", {{"<r>\n<?pi "}, {"data ", MEGA}, {"?>\n</r>"}}},
    {"BlanksOutsideTheRootElement", {{"<?xml version=\"1.0\"?>"}, {" \n\t\r\n", MEGA}, {"<r/>"}, {"\n", MEGA}}},
    {"BlanksOfTexts",
     {{"<r>\n<a>"}, {" ", 3 * MEGA}, {"\n", MEGA}, {"x"}, {"\t", MEGA}, {"</a>"}, {"\r\n", MEGA}, {"y"},
      {"\n\t\t", MEGA}, {"</r>"}},
     false,
     "line 1048578, column 65537: the text of <a> is longer than 65536 bytes, more than the archive reads"},
    // Blanks before a start tag, which the archive reads over
    {"BlanksBeforeAStartTag", {{"<r>"}, {"\r\n\t", MEGA}, {"<a/>"}, {" ", MEGA}, {"<!-- c -->"}, {"\n", MEGA}, {"</r>"}}},
    {"BlanksThatChangeOften", {{"<r><a>"}, {mixedBlanks(), 8192}, {"y</a></r>"}},
     true,
     "line 557057, column 5: the text of <a> is longer than 65536 bytes, more than the archive reads"},
    // Faults after the runs, at their lines and columns
    {"FaultAfterACommentOverLines", {{"<r>\n<!--"}, {"line\n", MEGA}, {"-->\n  & </r>"}}},
    {"FaultInACommentAfterItsLines", {{"<r>\n<!--"}, {"line\n", MEGA}, {"-- -->"}}},
    {"FaultAfterBlanksOutsideTheRootElement", {{"<r/>"}, {"\n", MEGA}, {"   x"}}},
    {"DeclarationAfterBlanks", {{"\n", MEGA}, {"<?xml version=\"1.0\"?><r/>"}}},
    {"FaultInATextAfterItsBlanks", {{"<r>"}, {" ", 4 * MEGA}, {"\n", MEGA}, {"  &x"}}},
    {"NulAfterACommentOnOneLine", {{"<r><!--"}, {"c", 4 * MEGA}, {std::string(1, '\0')}}},
};

class XmlRuns : public ::testing::TestWithParam<RunCase> {};

// Read from a stream, the fault is that of the whole document, and the scan
// of the text kept, with its cuts, gives the tokens of the whole document;
// the text kept holds hardly more than the rest.
TEST_P(XmlRuns, ArePassedOverAndGivenAgainWhole) {
    RunCase const& c = GetParam();
    std::string const document = PartsStreambuf::whole(c.parts);
    base::XmlScanner wholeScanner(document, failure);
    std::vector<std::string> const expected = transcript(wholeScanner);
    PartsStreambuf source(c.parts);
    base::XmlInput input(source, false);
    std::vector<std::string> read;
    {
        base::XmlScanner scanner(input, failure);
        read = transcript(scanner);
    }
    EXPECT_EQ(faultOf(expected), faultOf(read));
    if (faultOf(expected).empty()) {
        base::XmlScanner again(input.getText(), failure, &input.getCuts());
        EXPECT_EQ(expected, transcript(again));
    }
    if (!c.isHeld) {
        EXPECT_LT(input.getText().size(), 8 * base::XmlScanner::CUT_LENGTH);
    } else {
        EXPECT_GT(input.getText().size(), MEGA);
    }
}

// The archive's check takes the document, its runs passed over, or refuses
// a text longer than the archive reads; the archive reads the text kept.
TEST_P(XmlRuns, AreLeftOutOfTheArchivesText) {
    RunCase const& c = GetParam();
    PartsStreambuf source(c.parts);
    base::persistence::detail::TakenDocument const taken = base::persistence::detail::takeDocument(source, true);
    std::string const document = PartsStreambuf::whole(c.parts);
    base::XmlScanner wholeScanner(document, failure);
    std::string const xmlFault = faultOf(transcript(wholeScanner));
    EXPECT_EQ(c.archiveFault.empty() ? xmlFault : "fault " + c.archiveFault,
              taken.fault.empty() ? "" : "fault " + taken.fault);
    base::XmlTextStreambuf text(taken.text);
    std::ostringstream given;
    given << &text;
    EXPECT_TRUE(given.str() == taken.text);
    if (!c.isHeld) {
        EXPECT_LT(taken.text.size(), 8 * base::XmlScanner::CUT_LENGTH);
    }
}

INSTANTIATE_TEST_SUITE_P(XmlScanner, XmlRuns, ::testing::ValuesIn(runCases),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

struct RuleCase {
    char const* name;
    std::vector<PartsStreambuf::Part> parts;
    std::string fault;
};

void PrintTo(RuleCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::vector<RuleCase> const ruleCases = {
    {"LongValue", {{"<r a=\""}, {"1", 16 * MEGA}},
     "line 1, column 71: the value of the attribute a is longer than 64 bytes, more than the test reads"},
    {"LongElementName", {{"<r"}, {"n", 16 * MEGA}},
     "line 1, column 66: the element name 'rnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...' is "
     "longer than 64 bytes, more than the test reads"},
    {"LongAttributeName", {{"<r\n "}, {"b", 16 * MEGA}},
     "line 2, column 66: the attribute name 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb...' is "
     "longer than 64 bytes, more than the test reads"},
    {"AttributeItCannotTake", {{"<r a=\"1\" no=\""}, {"v", 16 * MEGA}}, "line 1, column 10: no attribute no"},
    {"LongEndTag", {{"<r></r"}, {"x", 16 * MEGA}},
     "line 1, column 4: </r" + std::string(59, 'x') + "...> does not close <r> of line 1"},
};

class XmlRules : public ::testing::TestWithParam<RuleCase> {};

// A document is refused at the first byte past what the reader's rules take,
// having read hardly further, however long the run.
TEST_P(XmlRules, RefuseAtTheFirstByteTheyCannotTake) {
    RuleCase const& c = GetParam();
    PartsStreambuf source(c.parts);
    base::XmlInput input(source, false);
    base::XmlScanner scanner(input, failure);
    base::XmlScanner::Rules rules;
    rules.reader = "the test";
    rules.maxNameLength = 64;
    rules.maxValueLength = 64;
    rules.attribute = [&scanner](std::string_view, std::size_t, std::string_view a_name, char const* a_position) {
        if (a_name == "no") {
            scanner.fail(a_position, "no attribute no");
        }
        return true;
    };
    scanner.setRules(std::move(rules));
    EXPECT_EQ("fault " + c.fault, faultOf(transcript(scanner)));
    EXPECT_LT(source.getTaken(), c.parts.front().text.size() + 64 + 2 * base::XmlInput::BLOCK_SIZE + 4096);
}

INSTANTIATE_TEST_SUITE_P(XmlScanner, XmlRules, ::testing::ValuesIn(ruleCases),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

struct PassedCase {
    char const* name;
    std::vector<PartsStreambuf::Part> parts;
    bool isRefused;
};

void PrintTo(PassedCase const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

std::vector<PassedCase> const passedCases = {
    // References, "]]" and characters of several bytes over the blocks' ends
    {"TextOfTheRoot", {{"<r>\n"}, {"a&amp;b]]\xC3\xA9\n", MEGA}, {"<a>x</a>"}, {"&#x20AC;", MEGA}, {"</r>"}}, false},
    {"CdataOfTheRoot", {{"<r><![CDATA["}, {"x]]y]\xE2\x82\xAC<&", MEGA}, {"]]><a/><![CDATA[]]></r>"}}, false},
    {"BlanksOfTheRoot", {{"<r>"}, {" \n", 2 * MEGA}, {"<a>x</a>"}, {"\t", MEGA}, {"</r>"}}, false},
    // Faults inside and after them, at their places
    {"CdataEndInText", {{"<r>"}, {"ab\n", MEGA}, {"]]>"}, {"c", MEGA}, {"</r>"}}, true},
    {"ReferenceToNothing", {{"<r>"}, {"ab", MEGA}, {"&#0;</r>"}}, true},
    {"CdataNotClosed", {{"<r>\n<![CDATA["}, {"x\n", MEGA}}, true},
    {"NulInText", {{"<r>"}, {"a", MEGA}, {std::string(1, '\0')}, {"a", MEGA}}, true},
    {"TextOfAnElementInside", {{"<r><a>"}, {"a", MEGA}, {"</a></r>"}}, true},
};

// The scan of the passed texts' tokens, the pieces of a CDATA section joined.
std::vector<std::string> passedTranscript(base::XmlScanner& a_scanner) {
    base::XmlScanner::Rules rules;
    rules.maxTextLength = 64;
    rules.passedTextDepth = 1;
    a_scanner.setRules(std::move(rules));
    std::vector<std::string> lines;
    for (std::string& line : transcript(a_scanner)) {
        if (!lines.empty() && line.rfind("cdata ", 0) == 0 && lines.back().rfind("cdata ", 0) == 0) {
            lines.back() += line.substr(6);
        } else {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

class XmlPassedTexts : public ::testing::TestWithParam<PassedCase> {};

// The texts of the elements a reader passes over are given, read from a
// stream, as from the whole document (a piece at a time), however long, with
// the same faults at the same places, and are not held; the others stay
// bounded.
TEST_P(XmlPassedTexts, AreGivenInPiecesWithoutBeingHeld) {
    PassedCase const& c = GetParam();
    std::string const document = PartsStreambuf::whole(c.parts);
    base::XmlScanner wholeScanner(document, failure);
    std::vector<std::string> const expected = passedTranscript(wholeScanner);
    PartsStreambuf source(c.parts);
    base::XmlInput input(source, false);
    base::XmlScanner scanner(input, failure);
    std::vector<std::string> const read = passedTranscript(scanner);
    EXPECT_EQ(faultOf(expected), faultOf(read));
    if (faultOf(expected).empty()) {
        EXPECT_EQ(expected, read);
    }
    EXPECT_EQ(c.isRefused, !faultOf(expected).empty()) << faultOf(expected);
    EXPECT_LT(input.getText().size(), 2 * base::XmlScanner::CUT_LENGTH);
}

INSTANTIATE_TEST_SUITE_P(XmlScanner, XmlPassedTexts, ::testing::ValuesIn(passedCases),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

// A repeated attribute is refused at its place among few and many, whether
// the reader keeps the attributes, judges each (keeping every other one) or
// keeps none.
TEST(XmlScanner, FindsARepeatedAttributeAmongMany) {
    using Use = base::XmlScanner::AttributeUse;
    for (std::size_t const nmb : {2, 16, 17, 1000, 200000}) {
        for (Use const use : {Use::keep, Use::judge, Use::drop}) {
            SCOPED_TRACE(std::to_string(nmb) + " use " + std::to_string(static_cast<int>(use)));
            std::string document = "<r";
            for (std::size_t i = 0; i < nmb; ++i) {
                document += " a" + std::to_string(i) + "=\"\"";
            }
            std::string const repeated = "a" + std::to_string(nmb / 2);
            std::size_t const column = document.size() + 2;
            std::size_t nmbJudged = 0;
            base::XmlScanner::Rules rules;
            rules.element = [use](std::string_view, std::size_t, char const*) { return use; };
            rules.attribute = [&nmbJudged](std::string_view, std::size_t, std::string_view, char const*) {
                return nmbJudged++ % 2 == 0;
            };
            std::string const closed = document + "/>";
            base::XmlScanner distinct(closed, failure);
            distinct.setRules(rules);
            ASSERT_EQ(distinct.next().kind, Kind::startElement);
            std::size_t const nmbKept = use == Use::keep ? nmb : use == Use::judge ? (nmb + 1) / 2 : 0;
            ASSERT_EQ(nmbKept, distinct.getAttributes().size());
            EXPECT_EQ(use == Use::judge ? nmb : 0, nmbJudged);
            if (nmbKept > 1) {
                EXPECT_EQ(use == Use::keep ? "a1" : "a2", distinct.getAttributes()[1].name);
            }
            std::string const twice = document + " " + repeated + "=\"\"/>";
            base::XmlScanner scanner(twice, failure);
            scanner.setRules(rules);
            EXPECT_EQ("fault line 1, column " + std::to_string(column) + ": the attribute " + repeated +
                          " is given twice in <r>",
                      faultOf(transcript(scanner)));
        }
    }
}

}  // namespace xmlRunsTest
