/*
 * Tests the registry that finds the one reader for a path, opens the file and returns the requests
 * it holds, along with the stream buffer and first-line check used on the way. A path that no
 * reader takes gives an empty result, while two takers, a file that cannot be opened or a reader's
 * error give an exception and an error record in the log. Most tests go through the shared
 * instance with its built-in readers; those that need special readers fill a Collection of their
 * own. Input comes from the data folder or is written to a temporary one.
 */
#include <algorithm>
#include <istream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "AcceptingReader.h"
#include "ImporterTestSupport.h"
#include "base/archive/persistence.h"
#include "importer/Collection.h"
#include "importer/LineParser.h"
#include "importer/TextFileStreambuf.h"
#include "importer/textFile.h"
#include "testSupport/TemporaryDirectory.h"

namespace importer::test {
namespace {

namespace fs = boost::filesystem;

// Binary mode keeps CR and LF exactly as given, which the line end tests rely on. The stream
// closes on return, so the text is in the file before the caller reads it.
void writeFile(fs::path const& a_path, std::string const& a_text) {
    fs::create_directories(a_path.parent_path());
    fs::ofstream file(a_path, std::ios::binary);
    file << a_text;
}

// Eleven patterns with two repeated leave nine entries. The order is by character code, so
// "jobshop.txt" comes after the patterns that begin with '*'. Registering a reader with a new
// pattern changes this list.
TEST(Collection, ListsFileFiltersSortedWithoutRepetitions) {
    // The eleven readers' patterns: "*.dat" and "*.txt" come from two readers each.
    std::vector<std::string> const expected = {"*.cjs.input", "*.dat", "*.fjs", "*.jstl", "*.request.xml",
                                               "*.sch",       "*.seq.input", "*.txt", "jobshop.txt"};
    EXPECT_EQ(expected, Collection::instance().getFileFilters());
}

TEST(Collection, SkipsFilesNoReaderTakesWithOneDebugRecord) {
    testSupport::LogCapture records;
    fs::path const path = dataPath("registry/notes.xyz");
    EXPECT_TRUE(Collection::instance().getRequests(path).empty());
    // Comparing the full list also proves that nothing else was logged, so a skipped file leaves
    // no error record.
    EXPECT_EQ(std::vector<std::string>{"debug importer: skipped file " + path.string()}, records.lines());
}

TEST(Collection, TwoAcceptingReadersAreAnError) {
    Collection collection;
    unsigned nmbFirst = 0;
    unsigned nmbSecond = 0;
    unsigned nmbThird = 0;
    collection.registerImporter(std::make_unique<AcceptingReader>(".xyz", nmbFirst));
    collection.registerImporter(std::make_unique<AcceptingReader>(".xyz", nmbSecond));
    collection.registerImporter(std::make_unique<AcceptingReader>(".xyz", nmbThird));
    fs::path const path = dataPath("registry/notes.xyz");

    testSupport::LogCapture records;
    EXPECT_EQ("Could not uniquely identify an importer",
              messageOf<std::logic_error>([&] { collection.getRequests(path); }));
    EXPECT_EQ(std::vector<std::string>{"error importer: Error while reading " + path.string()}, records.lines());
    // The search stops at the second reader that accepts: it has been asked once and the third not
    // at all. Readers that share an ending must therefore tell their files apart by more than the
    // name.
    EXPECT_EQ(1u, nmbSecond);
    EXPECT_EQ(0u, nmbThird);
}

TEST(Collection, HandsTheReaderTheFileNameOnly) {
    Collection collection;
    unsigned nmbQuestions = 0;
    collection.registerImporter(std::make_unique<AcceptingReader>(".xyz", nmbQuestions));
    std::vector<scheduler::Request> const requests = collection.getRequests(dataPath("registry/notes.xyz"));
    ASSERT_EQ(1u, requests.size());
    // The folder part "registry/" is gone from the name that reaches the reader, so requests named
    // after their file do not depend on where it lies.
    EXPECT_EQ("notes.xyz", requests[0].m_identifier);
}

TEST(Collection, ReadsEachFormatWithItsReader) {
    struct Case {
        char const* file;
        std::size_t nmbRequests;
        std::size_t nmbJobsOfFirst;
    };
    // Each entry gives the file, its number of requests and the number of jobs in the first one.
    // "jobshop-crlf/jobshop.txt" is the one with two requests, and its name also fits the "*.txt"
    // pattern, yet only one reader may take it.
    for (Case const& file : {Case{"real/mk01.fjs", 1, 10}, Case{"real/ta01.txt", 1, 15},
                             Case{"taillard/crlf.txt", 1, 2}, Case{"bruckerthiele/crlf.dat", 1, 2},
                             Case{"jobshop-crlf/jobshop.txt", 2, 2}, Case{"registry/two-jobs.jstl", 1, 2},
                             Case{"registry/one-job.sch", 1, 1}}) {
        SCOPED_TRACE(file.file);
        std::vector<scheduler::Request> const requests = Collection::instance().getRequests(dataPath(file.file));
        // This guards the access to requests[0]. A failed assertion leaves the whole test, so
        // later files are not tried, and the trace names the file at fault.
        ASSERT_EQ(file.nmbRequests, requests.size());
        EXPECT_EQ(file.nmbJobsOfFirst, requests[0].m_scenario.m_jobs.size());
        for (scheduler::Request const& request : requests) {
            EXPECT_NO_THROW(request.assertValid());
        }
    }
}

TEST(Collection, FoldsWindowsLineEnds) {
    std::vector<scheduler::Request> const requests =
        Collection::instance().getRequests(dataPath("jobshop-crlf/jobshop.txt"));
    ASSERT_EQ(2u, requests.size());
    // A CR left at the line end would show up as part of the identifier.
    EXPECT_EQ("ab1", requests[0].m_identifier);
    EXPECT_EQ("ab2", requests[1].m_identifier);

    std::vector<scheduler::Request> const lf = Collection::instance().getRequests(dataPath("taillard/two-by-two.txt"));
    std::vector<scheduler::Request> const crlf = Collection::instance().getRequests(dataPath("taillard/crlf.txt"));
    // Using at() turns an empty result into an exception instead of an invalid access.
    EXPECT_TRUE(lf.at(0) == crlf.at(0));
}

TEST(Collection, FoldsLineEndsAcrossTheBlocksOfAFile) {
    // The first block of 64 KiB ends in a CR, alone or of a CR LF pair. Text
    // files read every line end as LF; XML documents keep a CR alone.
    using LineEnds = TextFileStreambuf::LineEnds;
    struct Case {
        LineEnds lineEnds;
        std::string tail;  // after the first block's 64 KiB - 1 characters
        std::string read;
    };
    testSupport::TemporaryDirectory const folder("importer-test-");
    // These 65535 characters make the CR at the start of each tail character 65536, the last of
    // the first block. Whether an LF follows is known only after the next block is read; deciding
    // earlier would turn one CR LF into two line ends.
    std::string const head(64 * 1024 - 1, 'a');
    // In the first tail, Any yields an LF for the pair, for the lone CR, for the next pair and for
    // the CR at the end of the file. CrLf changes only the two pairs and keeps the lone CR and the
    // final one.
    for (Case const& c : {Case{LineEnds::Any, "\r\nb\r\r\nc\r", "\nb\n\nc\n"},
                          Case{LineEnds::Any, "\rb\rc", "\nb\nc"},
                          Case{LineEnds::Any, "\r\r\n\n", "\n\n\n"},
                          Case{LineEnds::CrLf, "\r\nb\r\r\nc\r", "\nb\r\nc\r"},
                          Case{LineEnds::CrLf, "\rb\rc", "\rb\rc"}}) {
        SCOPED_TRACE(testing::PrintToString(c.tail));
        // Opening for writing truncates the file, so each case replaces the text of the one
        // before.
        writeFile(folder.path() / "text", head + c.tail);
        TextFileStreambuf buffer(c.lineEnds);
        ASSERT_TRUE(buffer.open(folder.path() / "text"));
        std::istream stream(&buffer);
        std::string const text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        EXPECT_EQ(head + c.read, text);
        // A buffer that has already read a file must still report a failed open.
        EXPECT_FALSE(buffer.open(folder.path() / "missing"));
    }
}

TEST(Collection, IdentifiesAFileByItsFirstBytes) {
    // A long first line is looked at only up to the limit: this file is no
    // Taillard or Moench instance and is skipped.
    testSupport::TemporaryDirectory const folder("importer-test-");
    // At three times the limit, the line end lies far beyond what may be looked at, so the result
    // is cut at the limit and holds no complete line.
    std::string const line(3 * MAX_FIRST_LINE_LENGTH, ';');
    writeFile(folder.path() / "long.txt", line + "\n");
    EXPECT_EQ(std::string(MAX_FIRST_LINE_LENGTH, ';'), readFirstLine(folder.path() / "long.txt").value());
    EXPECT_TRUE(Collection::instance().getRequests(folder.path() / "long.txt").empty());
    writeFile(folder.path() / "crlf.txt", "first\r\nsecond\r\n");
    EXPECT_EQ("first", readFirstLine(folder.path() / "crlf.txt").value());
    // A file that cannot be opened is no file of any kind: it is refused.
    fs::path const missing = folder.path() / "missing.txt";
    std::string const refusal = "Cannot open \"" + missing.string() + "\": No such file or directory";
    EXPECT_EQ(refusal, messageOf<base::Exception>([&] { readFirstLine(missing); }));
    // Asking whether a file is taken already needs its content for this ending, so a missing file
    // throws here instead of giving false.
    EXPECT_EQ(refusal, messageOf<base::Exception>([&] { Collection::instance().takes(missing); }));
}

TEST(Collection, ReadsAStoredRequestFromASubfolder) {
    testSupport::TemporaryDirectory const folder("importer-test-");
    scheduler::Request stored = Collection::instance().getRequests(dataPath("taillard/two-by-two.txt")).at(0);
    // The new name differs from the file name "run7", so the check at the end shows that the
    // identifier comes from the stored document.
    stored.m_identifier = "stored one";
    fs::path const path = folder.path() / "sub" / "run7.request.xml";
    fs::create_directories(path.parent_path());
    {
        // The inner block closes the file before it is read again; otherwise part of the document
        // could still sit in the stream's buffer.
        fs::ofstream file(path, std::ios::binary);
        base::persistence::saveToStream(stored, file);
    }
    std::vector<scheduler::Request> const requests = Collection::instance().getRequests(path);
    ASSERT_EQ(1u, requests.size());
    EXPECT_TRUE(stored == requests[0]);
    EXPECT_EQ("stored one", requests[0].m_identifier);
}

TEST(Collection, AcceptedFileThatDoesNotOpenIsAnError) {
    testSupport::LogCapture records;
    fs::path const path = dataPath("registry/missing.fjs");
    // Refused by the registry with the system's reason, not read as empty.
    EXPECT_EQ("Cannot open \"" + path.string() + "\": No such file or directory",
              messageOf<base::Exception>([&] { Collection::instance().getRequests(path); }));
    std::vector<std::string> const lines = records.lines();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "error importer: Error while reading " + path.string()));
    // The registry stays usable.
    EXPECT_EQ(1u, Collection::instance().getRequests(dataPath("real/mk01.fjs")).size());
}

TEST(Collection, ReaderErrorsAreLoggedAndPassedOn) {
    testSupport::TemporaryDirectory const folder("importer-test-");
    fs::path const path = folder.path() / "broken.fjs";
    writeFile(path, "2 2\r\n1 1 1 5\r\n");
    testSupport::LogCapture records;
    EXPECT_EQ("Error in line 3: Excpected value",
              messageOf<LineParser::Exception>([&] { Collection::instance().getRequests(path); }));
    std::vector<std::string> const lines = records.lines();
    ASSERT_FALSE(lines.empty());
    // The registry logs its record after those of the reader, so it must be the last one. It adds
    // the path, which the exception message lacks.
    EXPECT_EQ("error importer: Error while reading " + path.string(), lines.back());
}

TEST(Collection, RefusesAFifoWithoutWaitingForAWriter) {
    // Opening a FIFO for reading would wait for a writer; none ever comes here.
    testSupport::TemporaryDirectory const folder("importer-test-");
    fs::path const fifo = folder.path() / "pipe.fjs";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    EXPECT_EQ("Cannot read " + fifo.string() + ": not a regular file",
              messageOf<std::runtime_error>([&] { Collection::instance().getRequests(fifo); }));

    // The buffer itself refuses whatever is not a regular file, a folder as well as a FIFO, and
    // keeps the reason for the caller's message.
    TextFileStreambuf buffer;
    EXPECT_FALSE(buffer.open(fifo));
    EXPECT_TRUE(buffer.isNotRegularFile());
    EXPECT_EQ("not a regular file", buffer.getOpenError());
    EXPECT_FALSE(buffer.open(folder.path()));
    EXPECT_TRUE(buffer.isNotRegularFile());

    // Readers that look at the first line do not take it, and nothing waits.
    fs::path const dat = folder.path() / "pipe.dat";
    ASSERT_EQ(0, ::mkfifo(dat.c_str(), 0600));
    // A FIFO gives an empty optional here, whereas a missing file throws. With no first line to
    // judge, no reader takes "pipe.dat" and it is skipped, while "pipe.fjs" is taken by its name
    // and ends in an error.
    EXPECT_FALSE(readFirstLine(dat));
    EXPECT_TRUE(Collection::instance().getRequests(dat).empty());

    // A link to a regular file is read.
    fs::create_symlink(fs::absolute(dataPath("real/mk01.fjs")), folder.path() / "link.fjs");
    // The link was given an absolute target because a relative one would be resolved from the
    // temporary folder, not from the working directory.
    EXPECT_EQ(1u, Collection::instance().getRequests(folder.path() / "link.fjs").size());
}

}  // namespace
}  // namespace importer::test
