// Documents of every kind the model stores, spoiled one way each: the
// refusal names the file, the line and column and what was expected, in one
// message that is logged once.
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "RequestFixtures.h"
#include "base/archive/persistence.h"
#include "scheduler/model/Indicators.h"
#include "scheduler/model/Request.h"
#include "scheduler/model/Response.h"
#include "scheduler/model/Testcase.h"
#include "testSupport/LogCapture.h"
#include "testSupport/TemporaryDirectory.h"

namespace archiveRefusalTest {
namespace {

namespace fs = boost::filesystem;

// Picks two things at once: how goodDocument makes the text and which type load reads it into. A
// new enumerator needs a case in both switches. Without one, goodDocument returns an empty text
// and load reads nothing, so the test sees no exception text and fails.
enum class Kind { Request, Parameters, ObjectiveFunction, Response, Testcase, Indicators };

// One row of the table. The kind names the document to start from, spoil changes it, and expected
// is compared with the whole message, so a change in wording shows up here too. The name becomes
// part of the test's name, so it must be unique and made of letters, digits and underscores.
struct Refusal {
    char const* name;
    Kind kind;
    // Gets the whole good document and returns the spoiled one. It runs inside the test, not while
    // the table is built. Some spoiled numbers are chosen to wrap: 4294967311 is 2^32 + 15, so a
    // reader that kept only the low 32 bits would take it for the archive version 15 that the good
    // document holds and would refuse nothing.
    std::function<std::string(std::string const&)> spoil;
    // Line and column count from 1 in the spoiled text, and a tab is one column. In
    // FlagBeyondZeroAndOne the value follows one tab and the 21 characters of
    // <performHillClimbing>, so it begins at column 1 + 21 + 1 = 23. A refused element is placed
    // at its '<', a refused value at its first character.
    std::string expected;  // after "Cannot load '<file>': "
};

// GoogleTest finds this by the argument's type when it describes a parameter. Without it, a
// failure would show the raw bytes of the struct.
void PrintTo(Refusal const& a_case, std::ostream* a_stream) { *a_stream << a_case.name; }

// Binary mode keeps the line ends as they are stored, so the columns of the table hold on any
// platform. A file that cannot be opened reads as an empty text, which replacing then reports
// because it does not find its a_from.
std::string readFile(std::string const& a_path) {
    std::ifstream file(a_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The table searches this text literally, tabs and number format included. A row such as
// <weight>1.00000000000000000e+00< stops matching when the writer prints reals with another number
// of digits.
template <typename T>
std::string toXml(T const& a_object) {
    std::ostringstream text;
    base::persistence::saveToStream(a_object, text);
    return text.str();
}

// A document of the kind as the system writes it.
std::string goodDocument(Kind a_kind) {
    scheduler::Request const request = schedulerTest::makeRichRequest();
    switch (a_kind) {
        case Kind::Request: return toXml(request);
        case Kind::Parameters: return toXml(request.m_parameters);
        case Kind::ObjectiveFunction: return toXml(request.m_objectiveFunction);
        // This kind and the two below start from stored documents, so their rows depend on the
        // class versions and values in those files. The NewerClassVersion row, for instance, needs
        // a testcase whose request has version 7.
        case Kind::Response: return readFile(schedulerTest::dataPath("response/golden.response.xml"));
        case Kind::Testcase: return readFile(schedulerTest::dataPath("response/version1.testcase.xml"));
        case Kind::Indicators: return readFile(schedulerTest::dataPath("indicators.v8.xml"));
    }
    // Reached only by a value without a case above. The function has to return something on that
    // path too.
    return {};
}

// Loads from a file and not from a stream, because the refusal has to name the file. The loaded
// object is dropped, since only the exception and the log matter here.
template <typename T>
void loadInto(fs::path const& a_file) {
    T target;
    base::persistence::loadFromFile(a_file.wstring(), target);
}

// Turns the runtime kind into the static type that the loader needs. The type has to be the one
// goodDocument wrote for the same kind, or the root element itself would be refused before the
// spoiled place is reached.
void load(Kind a_kind, fs::path const& a_file) {
    switch (a_kind) {
        case Kind::Request: loadInto<scheduler::Request>(a_file); break;
        case Kind::Parameters: loadInto<scheduler::Parameters>(a_file); break;
        case Kind::ObjectiveFunction: loadInto<scheduler::ObjectiveFunction>(a_file); break;
        case Kind::Response: loadInto<scheduler::Response>(a_file); break;
        case Kind::Testcase: loadInto<scheduler::Testcase>(a_file); break;
        case Kind::Indicators: loadInto<scheduler::Indicators>(a_file); break;
    }
}

// The text with its first a_from (which must be there) replaced.
std::function<std::string(std::string const&)> replacing(std::string a_from, std::string a_to) {
    // The strings are moved into the closure, which owns them. The closure lives in the table long
    // after the arguments of replacing are gone, so captures by reference would dangle.
    return [from = std::move(a_from), to = std::move(a_to)](std::string const& a_text) {
        std::size_t const at = a_text.find(from);
        // A row whose search text is no longer in the document is reported here with that text. An
        // ASSERT cannot stand in a function that returns a value, so the text goes on unchanged;
        // it then loads without a refusal and the message check fails as well.
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? a_text : std::string(a_text).replace(at, from.size(), to);
    };
}

std::vector<Refusal> const refusals = {
    // Elements
    {"WrongElementName", Kind::Request, replacing("<randomSeed>17</randomSeed>", "<seed>17</seed>"),
     "line 78, column 3: expected <randomSeed>, found <seed>"},
    {"MissingElement", Kind::Request, replacing("<randomSeed>17</randomSeed>", ""),
     "line 79, column 2: expected <randomSeed>, found </parameters>"},
    {"ElementsOutOfOrder", Kind::Parameters,
     [](std::string const& a_text) {
         return replacing("<maxNmbThreads>2</maxNmbThreads>",
                          "<maxNmbThreads>2</maxNmbThreads><nmbInitialSolutions>4</nmbInitialSolutions>")(
             replacing("<nmbInitialSolutions>4</nmbInitialSolutions>", "")(a_text));
     },
     "line 7, column 2: expected <nmbInitialSolutions>, found <maxNmbThreads>"},
    {"ExtraElement", Kind::ObjectiveFunction, replacing("<rank>0</rank>", "<rank>0</rank><extra>1</extra>"),
     "line 6, column 17: expected <weight>, found <extra>"},
    {"ExtraElementAtTheEnd", Kind::Indicators, replacing("</totalScore>", "</totalScore><extra/>"),
     "line 15, column 50: expected </Indicators>, found <extra>"},
    {"EmptyElementTag", Kind::Request, replacing("<identifier>J0</identifier>", "<identifier/>"),
     "line 93, column 5: the archive reads no empty-element tag <identifier/> (write <identifier></identifier>)"},
    {"CdataInAText", Kind::Request, replacing("<identifier>J0</identifier>", "<identifier><![CDATA[J0]]></identifier>"),
     "line 93, column 17: expected </identifier>, found a CDATA section"},
    {"CommentBetweenElements", Kind::Request, replacing("<randomSeed>", "<!-- seed --><randomSeed>"),
     "line 78, column 3: expected <randomSeed>, found a comment"},
    {"TextBetweenElements", Kind::Request, replacing("<randomSeed>", "x<randomSeed>"),
     "line 78, column 3: expected <randomSeed>, found the text 'x'"},
    // Numbers
    {"TextForANumber", Kind::Request, replacing("<randomSeed>17<", "<randomSeed>seventeen<"),
     "line 78, column 15: expected a whole number from 0 to "
     "4294967295 in <randomSeed>, found 'seventeen'"},
    {"EmptyNumber", Kind::Request, replacing("<randomSeed>17<", "<randomSeed><"),
     "line 78, column 15: expected a whole number from 0 to "
     "4294967295 in <randomSeed>, found nothing"},
    {"NumberWithTrailingText", Kind::Request, replacing("<randomSeed>17<", "<randomSeed>17 x<"),
     "line 78, column 15: expected a whole number from 0 to "
     "4294967295 in <randomSeed>, found '17 x'"},
    {"NegativeCount", Kind::Request, replacing("<count>3</count>", "<count>-1</count>"),
     "line 90, column 11: expected a whole number from 0 to "
     "18446744073709551615 in <count>, found '-1'"},
    {"UnsignedBeyondItsRange", Kind::Parameters,
     replacing("<nmbInitialSolutions>4<", "<nmbInitialSolutions>4294967296<"),
     "line 6, column 23: expected a whole number from 0 to "
     "4294967295 in <nmbInitialSolutions>, found '4294967296'"},
    {"NegativeUnsigned", Kind::Parameters, replacing("<nmbInitialSolutions>4<", "<nmbInitialSolutions>-4<"),
     "line 6, column 23: expected a whole number from 0 to "
     "4294967295 in <nmbInitialSolutions>, found '-4'"},
    {"SignedBeyondItsRange", Kind::Indicators, replacing("<maximumLateness>-7<", "<maximumLateness>-2147483649<"),
     "line 11, column 19: expected a whole number from "
     "-2147483648 to 2147483647 in <maximumLateness>, found '-2147483649'"},
    {"DoubleBeyondItsRange", Kind::ObjectiveFunction, replacing("<weight>1.00000000000000000e+00<", "<weight>1e999<"),
     "line 7, column 11: expected a number from -1.79769313486231571e+308 to 1.79769313486231571e+308 in <weight>, "
     "found '1e999'"},
    {"NotANumber", Kind::Indicators, replacing("<totalScore>6.00000000000000000e+00<", "<totalScore>nan<"),
     "line 15, column 14: expected a finite number in <totalScore>, found 'nan'"},
    {"FlagBeyondZeroAndOne", Kind::Parameters, replacing("<performHillClimbing>1<", "<performHillClimbing>2<"),
     "line 16, column 23: expected 0 or 1 in <performHillClimbing>, found '2'"},
    {"EnumeratorBeyondItsRange", Kind::Parameters, replacing("<startDatePolicy>2<", "<startDatePolicy>3<"),
     "line 5, column 2: Invalid value 3 of element "
     "'startDatePolicy': expected 0 to 2"},
    {"ResponseTypeBeyondItsRange", Kind::Response, replacing("<type>5<", "<type>9<"),
     "line 5, column 2: Invalid value 9 of element 'type': expected 0 to 6"},
    {"IndexThatIsNoNumber", Kind::ObjectiveFunction, replacing("<rank>1<", "<rank>first<"),
     "line 18, column 3: Invalid index 'first' in element 'rank': "
     "expected an unsigned number or INVALID_INDEX"},
    // Shown cut after 64 bytes, with the length, and storable where the cut splits a character.
    {"IndexOfTheLongestText", Kind::ObjectiveFunction, replacing("<rank>1<", "<rank>" + std::string(65536, 'a') + "<"),
     "line 18, column 3: Invalid index '" + std::string(64, 'a') +
         "... (65536 bytes)' in element 'rank': expected an unsigned number or INVALID_INDEX"},
    {"IndexCutInACharacter", Kind::ObjectiveFunction,
     replacing("<rank>1<", "<rank>" + std::string(63, '7') + "\xC3\xA9" + std::string(100, '7') + "<"),
     "line 18, column 3: Invalid index '" + std::string(63, '7') +
         "\xEF\xBF\xBD... (165 bytes)' in element 'rank': expected an unsigned number or INVALID_INDEX"},
    // Lists and class attributes
    {"CountLargerThanTheItems", Kind::Request, replacing("<count>3</count>", "<count>4</count>"),
     "line 90, column 4: the list 'jobs' gives the count 4 but holds 3 items"},
    {"CountSmallerThanTheItems", Kind::Request, replacing("<count>3</count>", "<count>2</count>"),
     "line 90, column 4: the list 'jobs' gives the count 2 but holds 3 items"},
    {"ItemVersionThatIsNoNumber", Kind::Request, replacing("<item_version>7<", "<item_version>x<"),
     "line 91, column 18: expected a whole number from 0 to "
     "4294967295 in <item_version>, found 'x'"},
    {"NewerClassVersion", Kind::Testcase,
     replacing("<request class_id=\"1\" tracking_level=\"0\" version=\"7\">",
               "<request class_id=\"1\" tracking_level=\"0\" version=\"99\">"),
     "line 5, column 2: class version 99 of scheduler::Request is "
     "newer than the supported version 7"},
    {"ClassIdThatIsNoNumber", Kind::Request, replacing("<parameters class_id=\"3\"", "<parameters class_id=\"three\""),
     "line 48, column 2: the start tag of <parameters> holds "
     "attributes the archive cannot read (class_id, tracking_level and version take whole numbers)"},
    {"VersionThatIsNoNumber", Kind::Request,
     replacing("tracking_level=\"0\" version=\"14\">", "tracking_level=\"0\" version=\"x\">"),
     "line 48, column 2: the start tag of <parameters> holds "
     "attributes the archive cannot read (class_id, tracking_level and version take whole numbers)"},
    // The document as a whole
    {"EmptyFile", Kind::Request, [](std::string const&) { return std::string(); },
     "line 1, column 1: the document is empty"},
    {"TrailingGarbage", Kind::Request, [](std::string const& a_text) { return a_text + "garbage\n"; },
     "line 586, column 1: text outside the root element"},
    {"UnusedEntityDeclared", Kind::Request,
     replacing("<!DOCTYPE boost_serialization>", "<!DOCTYPE boost_serialization [<!ENTITY e \"x\">]>"),
     "line 2, column 31: the document type holds declarations, "
     "which the archive does not read"},
    {"NoDocumentType", Kind::Request, replacing("<!DOCTYPE boost_serialization>", ""),
     "line 3, column 1: expected <!DOCTYPE boost_serialization>, "
     "found <boost_serialization>"},
    {"NoXmlDeclaration", Kind::Indicators,
     replacing("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>", ""),
     "line 2, column 1: expected the XML declaration that begins "
     "the archive's documents, found <!DOCTYPE>"},
    {"CommentBeforeTheRoot", Kind::Request,
     replacing("<!DOCTYPE boost_serialization>", "<!DOCTYPE boost_serialization>\n<!-- saved by hand -->"),
     "line 3, column 1: expected <boost_serialization>, found a comment"},
    {"OtherRootElement", Kind::Response, replacing("boost_serialization signature", "archive signature"),
     "line 151, column 1: </boost_serialization> does not close <archive> of line 3"},
    // Markup where a number is expected
    {"CdataBeforeANumber", Kind::Parameters,
     replacing("<maxNmbThreads>2</maxNmbThreads>", "<maxNmbThreads><![CDATA[2]]></maxNmbThreads>"),
     "line 7, column 17: expected a whole number from 0 to 4294967295 in <maxNmbThreads>, found a CDATA section"},
    {"CdataAfterANumber", Kind::Parameters,
     replacing("<maxNmbThreads>2</maxNmbThreads>", "<maxNmbThreads>2<![CDATA[]]></maxNmbThreads>"),
     "line 7, column 18: expected </maxNmbThreads>, found a CDATA section"},
    {"CommentBeforeANumber", Kind::Response, replacing("<type>5<", "<type><!--x-->5<"),
     "line 5, column 8: expected a whole number from -2147483648 to 2147483647 in <type>, found a comment"},
    {"CommentAfterBlanksBeforeANumber", Kind::Response, replacing("<type>5<", "<type> <!--x-->5<"),
     "line 5, column 9: expected a whole number from -2147483648 to 2147483647 in <type>, found a comment"},
    {"ProcessingInstructionBeforeANumber", Kind::Response, replacing("<type>5<", "<type><?x?>5<"),
     "line 5, column 8: expected a whole number from -2147483648 to 2147483647 in <type>, found a processing "
     "instruction"},
    {"ElementForANumber", Kind::Response, replacing("<type>5</type>", "<type><x>5</x></type>"),
     "line 5, column 8: expected a whole number from -2147483648 to 2147483647 in <type>, found <x>"},
    {"CdataBeforeACount", Kind::Request, replacing("<count>3</count>", "<count><![CDATA[3]]></count>"),
     "line 90, column 11: expected a whole number from 0 to 18446744073709551615 in <count>, found a CDATA section"},
    {"CommentBeforeAFlag", Kind::Parameters, replacing("<performHillClimbing>1<", "<performHillClimbing><!---->1<"),
     "line 16, column 23: expected 0 or 1 in <performHillClimbing>, found a comment"},
    {"CdataBeforeAReal", Kind::ObjectiveFunction,
     replacing("<weight>1.00000000000000000e+00<", "<weight><![CDATA[1]]><"),
     "line 7, column 11: expected a finite number in <weight>, found a CDATA section"},
    // Reals beyond their type's range
    {"FloatBeyondItsRange", Kind::Testcase, replacing("<relativeRCLSize>1.000000015e-01<", "<relativeRCLSize>1e39<"),
     "line 55, column 22: expected a number from -3.402823466e+38 to 3.402823466e+38 in <relativeRCLSize>, found "
     "'1e39'"},
    // The header and the class attributes
    {"ByteOrderMark", Kind::Request, [](std::string const& a_text) { return "\xEF\xBB\xBF" + a_text; },
     "line 1, column 1: expected the XML declaration that begins the archive's documents, found a byte-order mark"},
    {"OtherSignature", Kind::Request,
     replacing("signature=\"serialization::archive\"", "signature=\"serialization::other\""),
     "line 3, column 22: expected signature=\"serialization::archive\", found signature=\"serialization::other\""},
    {"SignatureInSingleQuotes", Kind::Request,
     replacing("signature=\"serialization::archive\"", "signature='serialization::archive'"),
     "line 3, column 22: the archive reads the values of <boost_serialization> in double quotes only, found "
     "signature='serialization::archive'"},
    {"NoSignature", Kind::Request, replacing("signature=\"serialization::archive\" ", ""),
     "line 3, column 1: <boost_serialization> lacks signature=\"serialization::archive\""},
    {"XmlDeclarationInSingleQuotes", Kind::Request,
     replacing("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>",
               "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>"),
     "line 1, column 7: the archive reads the values of the XML declaration in double quotes only, found "
     "version='1.0'"},
    {"XmlVersion11", Kind::Request, replacing("<?xml version=\"1.0\"", "<?xml version=\"1.1\""),
     "line 1, column 7: the archive reads XML version 1.0 only, found version=\"1.1\""},
    {"XmlDeclarationWithoutItsVersionFirst", Kind::Request,
     replacing("<?xml version=\"1.0\" encoding=\"UTF-8\"", "<?xml encoding=\"UTF-8\" version=\"1.0\""),
     "line 1, column 7: the XML declaration is malformed"},
    {"CommentAfterTheObject", Kind::Request, replacing("</Request>", "</Request>\n<!-- c -->"),
     "line 584, column 1: expected '</boost_serialization>', found a comment"},
    {"ByteOrderMarkBeforeANumber", Kind::Response,
     replacing("<type>5<",
               "<type>\xEF\xBB\xBF"
               "5<"),
     "line 5, column 8: expected a whole number from -2147483648 to 2147483647 in <type>, found a byte-order mark "
     "before '5'"},
    {"ByteOrderMarkBetweenElements", Kind::Response, replacing("\t<type>", "\xEF\xBB\xBF<type>"),
     "line 5, column 1: expected <type>, found a byte-order mark"},
    {"CommentBeforeTheObject", Kind::Request, replacing("\n<Request ", "\n<!-- c -->\n<Request "),
     "line 4, column 1: expected the root element 'Request', found a comment"},
    {"CdataBeforeTheObject", Kind::Request, replacing("\n<Request ", "\n<![CDATA[x]]>\n<Request "),
     "line 4, column 1: expected the root element 'Request', found a CDATA section"},
    {"ClassIdInSingleQuotes", Kind::Request, replacing("<parameters class_id=\"3\"", "<parameters class_id='3'"),
     "line 48, column 2: the start tag of <parameters> holds attributes the archive cannot read (it reads values in "
     "double quotes only, found class_id='3')"},
    {"VersionInSingleQuotes", Kind::Testcase,
     replacing("tracking_level=\"0\" version=\"7\">", "tracking_level=\"0\" version='7'>"),
     "line 5, column 2: the start tag of <request> holds attributes the archive cannot read (it reads values in double "
     "quotes only, found version='7')"},
    {"ReferenceInAVersion", Kind::Testcase,
     replacing("tracking_level=\"0\" version=\"7\">", "tracking_level=\"0\" version=\"&#55;\">"),
     "line 5, column 2: the start tag of <request> holds attributes the archive cannot read (it reads no reference in "
     "a value, found version=\"&#55;\")"},
    {"VersionBeyondItsRange", Kind::Testcase,
     replacing("tracking_level=\"0\" version=\"7\">", "tracking_level=\"0\" version=\"4294967296\">"),
     "line 5, column 2: the start tag of <request> holds attributes the archive cannot read (version takes a whole "
     "number from 0 to 4294967295, found version=\"4294967296\")"},
    {"ClassIdBeyondItsRange", Kind::Request,
     replacing("<parameters class_id=\"3\"", "<parameters class_id=\"4294967296\""),
     "line 48, column 2: the start tag of <parameters> holds attributes the archive cannot read (class_id takes a "
     "whole number from 0 to 2147483647, found class_id=\"4294967296\")"},
    {"UnknownClassAttribute", Kind::Request,
     replacing("<parameters class_id=\"3\"", "<parameters id=\"p\" class_id=\"3\""),
     "line 48, column 2: the start tag of <parameters> holds attributes the archive cannot read (it knows no attribute "
     "'id')"},
    {"UnknownArchiveAttribute", Kind::Request,
     replacing("signature=\"serialization::archive\"", "signature=\"serialization::archive\" by=\"hand\""),
     "line 3, column 57: the archive knows no attribute 'by' of <boost_serialization>"},
    {"ReferenceInTheArchiveVersion", Kind::Testcase,
     replacing("archive\" version=\"15\"", "archive\" version=\"&#49;5\""),
     "line 3, column 57: the archive reads no reference in the values of <boost_serialization>, found "
     "version=\"&#49;5\""},
    {"ArchiveVersionBeyondItsRange", Kind::Testcase,
     replacing("archive\" version=\"15\"", "archive\" version=\"4294967311\""),
     "line 3, column 57: the archive library version takes a whole number from 0 to 4294967295, found "
     "version=\"4294967311\""},
    {"ArchiveVersionInSingleQuotes", Kind::Testcase, replacing("archive\" version=\"15\"", "archive\" version='15'"),
     "line 3, column 57: the archive reads the values of <boost_serialization> in double quotes only, found "
     "version='15'"},
};

// Adds nothing to the GoogleTest base but the parameter type; what a case needs is local to the
// test body.
class ArchiveRefusal : public ::testing::TestWithParam<Refusal> {};

// Writes the spoiled document to a file, loads it and checks two results: the exception's whole
// text and the number of log records that carry it.
TEST_P(ArchiveRefusal, NamesThePlaceAndWhatWasExpectedOnce) {
    Refusal const& refusal = GetParam();
    // Has to live until the load is over, since the file lies below its path.
    testSupport::TemporaryDirectory const directory;
    fs::path const file = directory.path() / "spoiled.xml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load opens it. A named stream could still hold the text in its buffer. Binary
    // mode writes the bytes as spoiled, so lines, columns and byte-order marks stay where the row
    // expects them.
    std::ofstream(file.string(), std::ios::binary) << refusal.spoil(goodDocument(refusal.kind));
    // Created after the document is written and before the load, so that the load's record falls
    // within its lifetime.
    testSupport::LogCapture const log;
    // Stays empty when load raises nothing. The expected text begins with "Cannot load", so a
    // document that is wrongly accepted fails the comparison below and needs no check of its own.
    std::string text;
    try {
        load(refusal.kind, file);
    } catch (std::exception const& exception) {
        // The type of the exception is left open; only its text counts. Something not derived from
        // std::exception would leave the test body, and GoogleTest would report that as a failure.
        text = exception.what();
    }
    // Compares the whole message, so a second prefix, for example from an error wrapped twice on
    // its way up, would fail here too.
    EXPECT_EQ("Cannot load '" + file.string() + "': " + refusal.expected, text);
    // Counts the log lines that hold the prefix and passes over others. The count is 0 if the
    // refusal is raised without being logged, and 2 if two layers both log it.
    std::size_t records = 0;
    for (std::string const& line : log.lines()) {
        records += line.find("Cannot load") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(1u, records);
}

// The row's name ends the test's name, as in
// Table/ArchiveRefusal.NamesThePlaceAndWhatWasExpectedOnce/EmptyFile, so one row can be run alone
// with a filter.
INSTANTIATE_TEST_SUITE_P(Table, ArchiveRefusal, ::testing::ValuesIn(refusals),
                         [](::testing::TestParamInfo<Refusal> const& a_info) { return a_info.param.name; });

}  // namespace
}  // namespace archiveRefusalTest
