/*
 * Tests saving objects as XML or binary documents and loading them again, through streams and
 * through files. Round trips and one exact document pin down the format, and a stored document of
 * archive version 15 shows that older files still load. The larger part feeds in damage: the tests
 * edit the text of a good document, load it and compare the message, including line and column.
 * Failed saves are checked for what they leave on disk and in the log. Small serializable types
 * and a stream buffer of limited size provoke the failures that ordinary objects do not.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>
#include <boost/serialization/vector.hpp>

#include "PersistenceTestSupport.h"
#include "base/archive/persistence.h"
#include "base/text/filename.h"
#include "base/time/Duration.h"
#include "base/time/Interval.h"
#include "base/time/PointInTime.h"
#include "testSupport/FileSizeLimit.h"
#include "testSupport/LogCapture.h"
#include "testSupport/TemporaryDirectory.h"

namespace {

// Both members start at 1 because the number of digits written tells them apart: the float appears
// as 1.000000000e+00 and the double as 1.00000000000000000e+00. The test of real numbers finds and
// replaces these two texts in the saved document, so changing a default here breaks it.
struct Reals {
    float m_float = 1.0f;
    double m_double = 1.0;

    static std::string persistence_getRootName() { return "Reals"; }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int) {
        a_archive& make_nvp("float", m_float);
        a_archive& make_nvp("double", m_double);
    }
};

// Writes part of a document, then fails.
struct Exploding {
    static std::string persistence_getRootName() { return "Sample"; }

    template <class Archive>
    void serialize(Archive& a_archive, unsigned int) {
        base::PointInTime point(5);
        a_archive& make_nvp("point", point);
        throw std::runtime_error("serialization failed");
    }
};

// Takes a fixed number of characters, then refuses.
class LimitedStreambuf : public std::streambuf {
public:
    explicit LimitedStreambuf(std::size_t a_capacity) : m_capacity(a_capacity) {}
    std::string const& text() const { return m_text; }

protected:
    int_type overflow(int_type a_c) override {
        // A call with eof carries no character to store. The result must differ from eof, since
        // eof would report a failure.
        if (traits_type::eq_int_type(a_c, traits_type::eof())) {
            return traits_type::not_eof(a_c);
        }
        if (m_text.size() >= m_capacity) {
            // Returning eof tells the stream that the character was not taken, which makes the
            // stream record an error. The buffer itself throws nothing, so the code that writes
            // has to notice the state of the stream.
            return traits_type::eof();
        }
        m_text.push_back(traits_type::to_char_type(a_c));
        return a_c;
    }

private:
    std::size_t m_capacity;
    std::string m_text;
};

}  // namespace

namespace {

// Returns the text up to the first occurrence of the marker, without the marker. If the marker is
// missing, the expectation fails but the function goes on: position is then npos and the whole
// text comes back, so the caller works on an undamaged document.
std::string cutBefore(std::string const& a_text, std::string const& a_marker) {
    std::size_t const position = a_text.find(a_marker);
    EXPECT_NE(position, std::string::npos) << a_marker;
    return a_text.substr(0, position);
}

std::vector<std::string> entries(fs::path const& a_directory) {
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(a_directory)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no particular order, so they are sorted to be
    // comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Pins the document down to the byte, including the tabs, the class attributes and the blank line
// at the end. A change of the format shows up here first, even if saving and loading still agree
// with each other.
TEST(PersistenceDocument, PointInTimeZeroIsWrittenExactlyAndReadBack) {
    std::string const expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
        "<!DOCTYPE boost_serialization>\n"
        "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
        "<PointInTime class_id=\"0\" tracking_level=\"0\" version=\"1\">\n"
        "\t<pointInTime>0</pointInTime>\n"
        "</PointInTime>\n"
        "</boost_serialization>\n"
        "\n";
    EXPECT_EQ(saveToString(base::PointInTime(0)), expected);

    // Starts at a value other than the expected one, so that a load that leaves the object
    // untouched cannot pass.
    base::PointInTime point(77);
    std::istringstream stream(expected);
    base::persistence::loadFromStream(stream, point);
    EXPECT_EQ(point, base::PointInTime(0));
}

TEST(PersistenceDocument, StreamRoundTripKeepsEveryMember) {
    Sample const sample = makeSample();
    std::stringstream stream;
    base::persistence::saveToStream(sample, stream);
    Sample loaded;
    base::persistence::loadFromStream(stream, loaded);
    EXPECT_TRUE(loaded == sample);
}

// Two documents stand back to back in one stream. If the first load read beyond the end of its own
// document, the second would start in the wrong place and fail or give a wrong value.
TEST(PersistenceDocument, LoadingConsumesExactlyOneDocument) {
    std::stringstream stream;
    base::persistence::saveToStream(base::Duration(5), stream);
    base::persistence::saveToStream(base::Duration(9), stream);
    base::Duration first;
    base::Duration second;
    base::persistence::loadFromStream(stream, first);
    base::persistence::loadFromStream(stream, second);
    EXPECT_EQ(first, base::Duration(5));
    EXPECT_EQ(second, base::Duration(9));
}

TEST(PersistenceDocument, BinaryImagesDifferInTheLastBitOfARealNumber) {
    Sample const sample = makeSample();
    Sample nudged = sample;
    // nextafter gives the neighbouring double in the direction of 1.0, the smallest change the
    // type can express. The weight from makeSample must not be 1.0 itself, because nextafter would
    // then return it unchanged and the two images would be equal.
    nudged.m_weight = std::nextafter(sample.m_weight, 1.0);
    using base::persistence::BinaryAspect;
    // Two separately built but equal objects must give the same bytes. Without this, a difference
    // in the next expectation would prove nothing about the weight.
    EXPECT_EQ(saveToString<BinaryAspect>(sample), saveToString<BinaryAspect>(makeSample()));
    EXPECT_NE(saveToString<BinaryAspect>(sample), saveToString<BinaryAspect>(nudged));
}

TEST(PersistenceDocument, StreamFailureWhileClosingTheDocumentRaises) {
    std::string const document = saveToString(makeSample());
    // Room for everything but the closing tag, which the archive writes last.
    LimitedStreambuf buffer(document.size() - 10);
    std::ostream stream(&buffer);
    EXPECT_THROW(base::persistence::saveToStream(makeSample(), stream), std::exception);
}

TEST(PersistenceDocument, NewerClassVersionOfANestedClassIsRefused) {
    // Older versions and the current one are accepted; 2 is the first value above the supported
    // version 1.
    EXPECT_NO_THROW(base::persistence::checkClassVersion<Inner>(0));
    EXPECT_NO_THROW(base::persistence::checkClassVersion<Inner>(1));
    try {
        base::persistence::checkClassVersion<Inner>(2);
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        EXPECT_STREQ(exception.what(),
                     "Cannot load document: class version 2 of (anonymous namespace)::Inner is newer than the "
                     "supported version 1");
    }
}

TEST_F(Persistence, FileRoundTripReplacesALongerFileWithoutTrailingBytes) {
    // The name holds a character beyond ASCII, so the wide name given to saveToFile and the
    // converted path used for reading back must lead to the same file.
    std::wstring const name = m_directory.wstring() + L"/Zeitplan-\u00e4.xml";
    fs::path const path(base::filename::toFsString(name));
    // The old content has to be longer than the new document. Were the file overwritten in place
    // without being cut, the remaining x characters would show up in the comparison below.
    writeText(path, std::string(10000, 'x'));
    Sample const sample = makeSample();
    base::persistence::saveToFile(name, sample);

    EXPECT_EQ(readText(path), saveToString(sample));
    // Exactly one entry may remain, so a helper file used while saving would be found here.
    EXPECT_EQ(entries(m_directory), std::vector<std::string>{path.filename().string()});
    Sample loaded;
    base::persistence::loadFromFile(name, loaded);
    EXPECT_TRUE(loaded == sample);
}

TEST_F(Persistence, DocumentOfLibraryVersion15Loads) {
    Sample loaded;
    // TEST_DATA_DIR is a narrow string literal. Placing L"" in front makes the compiler join the
    // adjacent literals into one wide literal, as loadFromFile expects.
    base::persistence::loadFromFile(L"" TEST_DATA_DIR "/persistence/sample-v15.xml", loaded);

    // Spelled out by hand instead of taken from makeSample, because the values must match the
    // stored file. The file writes the name as "lot A&amp;B" and the infinite end of the interval
    // as 2147483647.
    Sample expected;
    expected.m_name = "lot A&B";
    expected.m_point = base::PointInTime(1262304000);
    expected.m_duration = base::Duration(7200);
    expected.m_interval = base::Interval(base::PointInTime(86400), base::PointInTime::infinity());
    expected.m_durations = {base::Duration(60), base::Duration::infinity()};
    expected.m_weight = 0.5;
    expected.m_inner.m_number = 42;
    EXPECT_TRUE(loaded == expected);
}

// References to ASCII characters XML can hold load as those characters.
TEST_F(Persistence, CharacterReferencesLoad) {
    fs::path const path = m_directory / "references.xml";
    // The references stand for B, C, tab and the character 0x7F. The last part is an escaped
    // ampersand followed by plain text: it must load as the four characters "&#1;" and must not be
    // decoded a second time into a control character.
    writeText(path, replaced(readText(TEST_DATA_DIR "/persistence/sample-v15.xml"), "lot A&amp;B",
                             "lot A&#66;&#x43;&#9;&#x7F;&amp;#1;"));
    Sample loaded;
    base::persistence::loadFromFile(path.wstring(), loaded);
    EXPECT_EQ(loaded.m_name, "lot ABC\t\x7F&#1;");
}

// Reals of each type: numbers too small for the type read as the nearest
// value (zero or the least one, the sign kept), numbers too large for it are
// refused naming its range.
TEST(PersistenceDocument, RealsReadAsTheNearestValueOrAreRefused) {
    struct Case {
        char const* floatText;
        char const* doubleText;
        float floatValue;
        double doubleValue;
        char const* refusal;  // the end of the exception's text; empty when read
    };
    // The least positive values, including the subnormal ones. For float this is about 1.4e-45, so
    // 8e-46 lies above half of it and rounds up to it, while 1e-50 rounds to zero.
    float const leastFloat = std::numeric_limits<float>::denorm_min();
    double const leastDouble = std::numeric_limits<double>::denorm_min();
    // The upper limit is decided after rounding. 1.79769313486231571e+308 is slightly above the
    // largest double but still nearest to it, so it is read; 1.8e308 is too far away and is
    // refused. In the rows with a refusal the two expected values are not compared, because the
    // load throws first.
    Case const cases[] = {
        {"1e-50", "1e-400", 0.0f, 0.0, ""},
        {"-1e-50", "-1e-400", -0.0f, -0.0, ""},
        {"8e-46", "4.94065645841246544e-324", leastFloat, leastDouble, ""},
        {"1e-5000", "0.000000001e-5000", 0.0f, 0.0, ""},
        {"3.402823466e+38", "1.79769313486231571e+308", std::numeric_limits<float>::max(),
         std::numeric_limits<double>::max(), ""},
        {"1e39", "0", 0.0f, 0.0,
         "expected a number from -3.402823466e+38 to 3.402823466e+38 in <float>, found '1e39'"},
        {"-1e39", "0", 0.0f, 0.0,
         "expected a number from -3.402823466e+38 to 3.402823466e+38 in <float>, found '-1e39'"},
        {"0", "1.8e308", 0.0f, 0.0,
         "expected a number from -1.79769313486231571e+308 to 1.79769313486231571e+308 in <double>, found '1.8e308'"},
        {"0", "1e5000", 0.0f, 0.0,
         "expected a number from -1.79769313486231571e+308 to 1.79769313486231571e+308 in <double>, found '1e5000'"},
        {"inf", "0", 0.0f, 0.0, "expected a finite number in <float>, found 'inf'"},
    };
    // One saved document serves as the pattern for all cases; the two numbers in it are replaced
    // by the texts of the case.
    std::string const written = saveToString(Reals());
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.floatText) + " " + c.doubleText);
        // The angle brackets belong to the search text, so that the whole content of an element is
        // matched and the class attributes are left alone.
        std::string const floatWritten = replaced(written, ">1.000000000e+00<", std::string(">") + c.floatText + "<");
        std::istringstream document(
            replaced(floatWritten, ">1.00000000000000000e+00<", std::string(">") + c.doubleText + "<"));
        Reals read;
        try {
            base::persistence::loadFromStream(document, read);
            // Reached only if the load succeeds, so this fails for a case that should have been
            // refused.
            EXPECT_STREQ(c.refusal, "");
            EXPECT_EQ(read.m_float, c.floatValue);
            // Zero and minus zero compare equal, so the sign needs a check of its own: "-1e-50"
            // must give -0.0f.
            EXPECT_EQ(std::signbit(read.m_float), std::signbit(c.floatValue));
            EXPECT_EQ(read.m_double, c.doubleValue);
            EXPECT_EQ(std::signbit(read.m_double), std::signbit(c.doubleValue));
        } catch (base::Exception const& exception) {
            std::string const text = exception.what();
            std::string const expected = c.refusal;
            // Needed because every text ends with the empty string: an unexpected exception in a
            // case that should be read would otherwise pass the comparison below.
            EXPECT_FALSE(expected.empty()) << text;
            // Compares only the end of the message, which leaves the position in front of it open.
            // The size is tested first because the subtraction is unsigned and would wrap around
            // for a message shorter than the expected text.
            EXPECT_TRUE(text.size() >= expected.size() &&
                        text.compare(text.size() - expected.size(), expected.size(), expected) == 0)
                << text;
        }
    }
}

TEST_F(Persistence, FailedSaveKeepsTheOldFile) {
    fs::path const file = m_directory / "kept.xml";
    writeText(file, "old content");
    fs::path const directory = m_directory / "directory";
    // The directory is given content, so that the check further down can show that the failed save
    // neither removed nor emptied it.
    fs::create_directories(directory / "inside");

    // The serialization of the object fails half-way.
    EXPECT_THROW(base::persistence::saveToFile(file.wstring(), Exploding()), std::runtime_error);
    EXPECT_EQ(readText(file), "old content");

    // The target cannot be replaced.
    try {
        base::persistence::saveToFile(directory.wstring(), makeSample());
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        EXPECT_EQ(std::string(exception.what()), "Cannot save '" + directory.string() + "': Is a directory");
    }
    EXPECT_TRUE(fs::is_directory(directory / "inside"));

    // The directory does not exist.
    fs::path const missing = m_directory / "missing" / "new.xml";
    try {
        base::persistence::saveToFile(missing.wstring(), makeSample());
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        EXPECT_EQ(std::string(exception.what()), "Cannot save '" + missing.string() + "': cannot create a file in '" +
                                                     missing.parent_path().string() + "': No such file or directory");
    }

    // Nothing left behind.
    EXPECT_EQ(entries(m_directory), (std::vector<std::string>{"directory", "kept.xml"}));
}

// A write that fails (past the file-size limit) is one failure: the record
// of the save that names the file and the reason, none of the archive's.
TEST_F(Persistence, AFailedWriteIsRecordedOnceAsTheFailedSave) {
    fs::path const file = m_directory / "limited.xml";
    // Created before the save, so that it is in place when the failure is recorded.
    testSupport::LogCapture const log;
    {
        // Kept in a block of its own, so that the limit object is gone before the log and the
        // directory are examined.
        testSupport::FileSizeLimit const limit(100);
        EXPECT_THROW(base::persistence::saveToFile(file.wstring(), makeSample()), base::Exception);
    }
    // This variable hides the helper function entries for the rest of the test.
    std::vector<base::AccumulatingLogBackend::Entry> const entries = log.entries();
    // An assertion that ends the test, since entries[0] below must not be read from an empty list.
    ASSERT_EQ(entries.size(), 1u) << testing::PrintToString(log.lines());
    std::string const start = "Exception thrown: Cannot save '" + file.string() + "': File too large\n";
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the expected text. What follows the first line is left open.
    EXPECT_EQ(entries[0].message.rfind(start, 0), 0u) << entries[0].message;
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(Persistence, UnreadableFilesAreNamedInTheError) {
    fs::path const missing = m_directory / "missing.xml";
    Sample loaded;
    try {
        base::persistence::loadFromFile(missing.wstring(), loaded);
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        EXPECT_EQ(std::string(exception.what()), "Cannot load '" + missing.string() + "': No such file or directory");
    }
    try {
        // A directory can exist and be named correctly and still not be a document, so the load
        // must give the system's reason instead of reporting an empty file.
        base::persistence::loadFromFile(m_directory.wstring(), loaded);
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        EXPECT_EQ(std::string(exception.what()), "Cannot load '" + m_directory.string() + "': Is a directory");
    }
}

// A FIFO in a document's place is refused at once: opening it would wait for a writer.
TEST_F(Persistence, SpecialFilesAreRefusedWithoutWaiting) {
    fs::path const fifo = m_directory / "fifo.xml";
    // Nobody opens the FIFO for writing. A loader that opened it in the ordinary blocking way
    // would hang the test instead of failing it.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    Sample loaded;
    try {
        base::persistence::loadFromFile(fifo.wstring(), loaded);
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        EXPECT_EQ(std::string(exception.what()), "Cannot load '" + fifo.string() + "': not a regular file");
    }
    try {
        // A device can be opened without waiting, yet it is refused with the same words: what
        // counts is that it is not a regular file.
        base::persistence::loadFromFile(L"/dev/null", loaded);
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        EXPECT_EQ(std::string(exception.what()), "Cannot load '/dev/null': not a regular file");
    }
}

// One way to damage the good document. The function receives the full text and returns the damaged
// one; expected holds the message from the position onwards.
struct BrokenDocument {
    char const* description;
    std::function<std::string(std::string const&)> edit;
    char const* expected;  // the end of the exception's text
    bool namesFile;        // the text starts with "Cannot load '<file>': "
};

TEST_F(Persistence, BrokenDocumentsRaiseClearErrors) {
    std::string const good = readText(TEST_DATA_DIR "/persistence/sample-v15.xml");
    std::string const inner = "<inner class_id=\"5\" tracking_level=\"0\" version=\"1\">";
    std::vector<BrokenDocument> const cases = {
        {"empty file", [](std::string const&) { return std::string(); },
         "line 1, column 1: the document is empty", true},
        {"no XML", [](std::string const&) { return std::string("schedule\n"); },
         "line 1, column 1: text outside the root element", true},
        {"wrong signature",
         [](std::string const& d) { return replaced(d, "serialization::archive", "serialization::other"); },
         "line 3, column 22: expected signature=\"serialization::archive\", found "
         "signature=\"serialization::other\"", true},
        {"newer archive library",
         [](std::string const& d) { return replaced(d, "archive\" version=\"15\"", "archive\" version=\"19\""); },
         "line 3, column 1: archive library version 19 is newer than the supported version 18", true},
        {"other root element",
         [](std::string const& d) {
             // Both tags are renamed, so the document stays well formed and the name of the root
             // element is the only thing wrong with it.
             return replaced(replaced(d, "<Sample class_id", "<Duration class_id"), "</Sample>", "</Duration>");
         },
         "line 4, column 1: the root element is 'Duration', expected 'Sample'", true},
        {"newer root class",
         [](std::string const& d) {
             // The whole opening tag is searched for, because version="2" alone would not say
             // which element is meant.
             return replaced(d, "<Sample class_id=\"0\" tracking_level=\"0\" version=\"2\">",
                             "<Sample class_id=\"0\" tracking_level=\"0\" version=\"3\">");
         },
         "line 4, column 1: class version 3 of (anonymous namespace)::Sample is "
         "newer than the supported version 2", true},
        {"newer nested class",
         [&](std::string const& d) {
             return replaced(d, inner, "<inner class_id=\"5\" tracking_level=\"0\" version=\"2\">");
         },
         "line 31, column 2: class version 2 of (anonymous namespace)::Inner is "
         "newer than the supported version 1", true},
        {"newer nested point in time",
         [](std::string const& d) {
             return replaced(d, "<point class_id=\"1\" tracking_level=\"0\" version=\"1\">",
                             "<point class_id=\"1\" tracking_level=\"0\" version=\"2\">");
         },
         "line 6, column 2: class version 2 of base::PointInTime is newer than the supported version 1", true},
        {"newer nested duration",
         [](std::string const& d) {
             return replaced(d, "<duration class_id=\"2\" tracking_level=\"0\" version=\"1\">",
                             "<duration class_id=\"2\" tracking_level=\"0\" version=\"2\">");
         },
         "line 9, column 2: class version 2 of base::Duration is newer than the supported version 1", true},
        {"truncated in the object", [](std::string const& d) { return cutBefore(d, "<durations"); },
         "line 20, column 2: the document ends inside <Sample> of line 4", true},
        {"truncated before the closing tag",
         [](std::string const& d) { return cutBefore(d, "</boost_serialization>"); },
         "line 35, column 1: the document ends inside <boost_serialization> of line 3", true},
        {"other closing tag", [](std::string const& d) { return replaced(d, "</boost_serialization>", "</Sample>"); },
         "line 35, column 1: </Sample> does not close <boost_serialization> of line 3", true},
        {"unreadable number",
         [](std::string const& d) { return replaced(d, "<number>42</number>", "<number>many</number>"); },
         "line 32, column 11: expected a whole number from 0 to 4294967295 in <number>, found 'many'", true},
        {"closing tag longer than the element's name",
         [](std::string const& d) { return replaced(d, "<number>42</number>", "<numberXXXX>42</numberXXXX>"); },
         "line 32, column 3: expected <number>, found <numberXXXX>", true},
        {"closing tag of another element",
         [](std::string const& d) { return replaced(d, "<number>42</number>", "<number>42</numberXX>"); },
         "line 32, column 13: </numberXX> does not close <number> of line 32", true},
        {"count larger than the list",
         [](std::string const& d) { return replaced(d, "<count>2</count>", "<count>100000000</count>"); },
         "line 21, column 3: the list 'durations' gives the count 100000000 but holds 2 items", true},
        {"count larger than a truncated list",
         [](std::string const& d) { return cutBefore(replaced(d, "<count>2</count>", "<count>3</count>"), "<weight>"); },
         "line 21, column 3: the list 'durations' gives the count 3 but holds 2 items", true},
        {"byte that is not UTF-8",
         [](std::string const& d) { return replaced(d, "lot A&amp;B", "lot A\xC3("); },
         "line 5, column 13: the document holds a byte that is not UTF-8", true},
        {"control character",
         [](std::string const& d) { return replaced(d, "lot A&amp;B", "lot A\x01"); },
         "line 5, column 13: the document holds the character U+1, which XML cannot hold", true},
        {"character XML cannot hold",
         [](std::string const& d) { return replaced(d, "lot A&amp;B", "lot A\xEF\xBF\xBE"); },
         "line 5, column 13: the document holds the character U+FFFE, which XML cannot hold", true},
        {"reference to a control character",
         [](std::string const& d) { return replaced(d, "lot A&amp;B", "lot A&#1;"); },
         "line 5, column 13: the document holds a reference to the character U+1, which XML cannot hold", true},
        {"hexadecimal reference to U+FFFF",
         [](std::string const& d) { return replaced(d, "lot A&amp;B", "lot A&#xffff;"); },
         "line 5, column 13: the document holds a reference to the character U+FFFF, which XML cannot hold", true},
        {"reference to a surrogate",
         [](std::string const& d) { return replaced(d, "lot A&amp;B", "lot A&#xD800;"); },
         "line 5, column 13: invalid character reference", true},
        {"reference to a character beyond ASCII",
         [](std::string const& d) { return replaced(d, "lot A&amp;B", "lot A&#233;"); },
         "line 5, column 13: the document holds a reference to the character U+E9; only references to ASCII "
         "characters are read, the character itself must be written", true},
        {"reference beyond the last plane",
         [](std::string const& d) { return replaced(d, "lot A&amp;B", "lot A&#99999999999999999999;"); },
         "line 5, column 13: invalid character reference", true},
        {"elements nested deeper than the limit",
         [](std::string const& d) {
             std::string nested;
             // Far more levels than the limit, so that a reader that followed them all by
             // recursion could exhaust the stack before it reported anything.
             for (int level = 0; level < 50000; ++level) {
                 nested += "<x>";
             }
             return replaced(d, "<number>42</number>", "<number>\n" + nested + "</number>");
         },
         "line 33, column 757: the elements are nested deeper than 256 levels", true},
        {"negative duration",
         [](std::string const& d) { return replaced(d, "<duration>7200</duration>", "<duration>-5</duration>"); },
         "line 10, column 3: Invalid Duration: -5", true},
        {"interval ending before its begin",
         [](std::string const& d) {
             // The interval begins at 86400, so an end of 86399 is the nearest value that lies
             // before it.
             return replaced(d, "<pointInTime>2147483647</pointInTime>", "<pointInTime>86399</pointInTime>");
         },
         "line 17, column 4: Interval operation caused an overflow", true},
        {"interval with an infinite begin",
         [](std::string const& d) {
             // Damages the begin of the interval, yet the message gives the same position as the
             // case above, the line of the end: the two values can be judged only once both have
             // been read.
             return replaced(d, "<pointInTime>86400</pointInTime>", "<pointInTime>2147483647</pointInTime>");
         },
         "line 17, column 4: Interval operation caused an overflow", true},
    };
    for (auto const& broken : cases) {
        SCOPED_TRACE(broken.description);
        fs::path const path = m_directory / "broken.xml";
        writeText(path, broken.edit(good));
        // A new object for every case, so that nothing loaded from one damaged document is carried
        // into the next.
        Sample loaded;
        try {
            base::persistence::loadFromFile(path.wstring(), loaded);
            // Does not end the test, so the remaining cases still run; the trace above tells which
            // one failed.
            ADD_FAILURE() << "no exception";
        } catch (std::exception const& exception) {
            std::string const text = exception.what();
            std::string const expected = broken.expected;
            // The start and the end of the message are checked separately, which makes the file's
            // path independent of the texts in the table.
            EXPECT_EQ(text.rfind("Cannot load '" + path.string() + "': ", 0) == 0, broken.namesFile) << text;
            EXPECT_TRUE(text.size() >= expected.size() &&
                        text.compare(text.size() - expected.size(), expected.size(), expected) == 0)
                << text;
        }
    }
}

TEST(PersistenceDocument, StreamsGetTheSameChecks) {
    std::string document = saveToString(base::Duration(5));
    document = cutBefore(document, "</boost_serialization>");
    std::istringstream stream(document);
    base::Duration duration;
    try {
        base::persistence::loadFromStream(stream, duration);
        FAIL() << "no exception";
    } catch (base::Exception const& exception) {
        // A stream has no name, so the message says "document" where loading from a file gives the
        // path.
        EXPECT_STREQ(exception.what(), "Cannot load document: line 7, column 1: the document ends inside "
                                       "<boost_serialization> of line 3");
    }
    // A complete and valid document, but of another class: the root element is PointInTime where
    // Duration is expected, and that alone must be refused.
    std::istringstream pointDocument(saveToString(base::PointInTime(5)));
    EXPECT_THROW(base::persistence::loadFromStream(pointDocument, duration), base::Exception);
}

}  // namespace
