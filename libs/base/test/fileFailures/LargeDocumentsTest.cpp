// A document of gigabytes is refused at its first fault having read hardly
// more than what came before it, by every reader of documents here: the
// loader of a file, the loader of a stream of a file, and the regular file's
// reader that the programs hand their documents' streams. The reads past the
// fault fail through the file-call shim, so a reader that read on would report
// the failed read instead of the fault; the reader holds little meanwhile, as
// the address space left to it is small (not in a build under a sanitizer).
// The long runs of the hostile inputs are sparse files whose holes the shim
// reads as the run's byte.
#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/archive/persistence.h"
#include "base/files/FileInputBuffer.h"
#include "base/files/regularFile.h"
#include "base/time/Duration.h"
#include "testSupport/AddressSpaceLimit.h"
#include "testSupport/FileFailures.h"
#include "testSupport/ScopedEnvironmentVariable.h"
#include "testSupport/TemporaryDirectory.h"
#include "testSupport/hostileDocuments.h"
#include "testSupport/messageOf.h"
#include "testSupport/sparseDocuments.h"

namespace {

namespace fs = boost::filesystem;
namespace sparse = testSupport::sparseDocuments;
using testSupport::FileFailures;
using testSupport::messageOf;

struct Reader {
    char const* name;
    std::function<void(fs::path const&)> read;
    char const* prefix;  // of its refusals, "<file>" standing for the file
};

std::vector<Reader> readers() {
    return {
        {"LoadFromFile",
         [](fs::path const& a_file) {
             base::Duration duration;
             base::persistence::loadFromFile(a_file.wstring(), duration);
         },
         "Cannot load '<file>': "},
        {"LoadFromStream",
         [](fs::path const& a_file) {
             base::FileInputBuffer buffer;
             std::string reason;
             ASSERT_TRUE(buffer.open(a_file.string(), reason)) << reason;
             std::istream stream(&buffer);
             base::Duration duration;
             try {
                 base::persistence::loadFromStream(stream, duration);
             } catch (...) {
                 if (buffer.getReadError() != 0) {
                     throw std::runtime_error("read on past the fault");
                 }
                 throw;
             }
         },
         "Cannot load document: "},
        {"StreamOfRegularFile",
         [](fs::path const& a_file) {
             base::Duration duration;
             base::readRegularFile(a_file, [&duration](std::istream& a_stream) {
                 base::persistence::loadFromStream(a_stream, duration);
             });
         },
         "Cannot load document: "},
    };
}

struct Case {
    Reader reader;
    sparse::BadStart start;
};

void PrintTo(Case const& a_case, std::ostream* a_stream) { *a_stream << a_case.reader.name << a_case.start.name; }

std::string naming(std::string a_text, std::string const& a_name) {
    std::string::size_type const at = a_text.find("<file>");
    return at == std::string::npos ? a_text : a_text.replace(at, 6, a_name);
}

// The address space a reader may take beyond what the test program holds.
constexpr std::size_t HEADROOM = std::size_t(128) << 20;

// The reader's refusal of the file, read while the reads from a_readable bytes
// on fail and the reader may take little more address space than it holds.
std::string refusal(Reader const& a_reader, fs::path const& a_file, std::uint64_t a_readable) {
    FileFailures const failures(sparse::readLimitRule(a_file.filename().string(), a_readable));
    std::optional<testSupport::AddressSpaceLimit> limit;
    if (!testSupport::INSTRUMENTED_BUILD) {
        limit.emplace(HEADROOM);
    }
    return messageOf([&]() { a_reader.read(a_file); });
}

class LargeDocuments : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    testSupport::TemporaryDirectory const m_directory{"large-documents-"};
};

TEST_P(LargeDocuments, AreRefusedAtTheirFirstByte) {
    Case const& c = GetParam();
    fs::path const file = m_directory.path() / "large.xml";
    sparse::write(file, c.start.head);
    EXPECT_EQ(naming(c.reader.prefix, file.string()) + "line 1, column 1: " + c.start.reason,
              refusal(c.reader, file, 0));
}

// A fault after megabytes of a well-formed document is refused at its place.
TEST_P(LargeDocuments, AreRefusedAtAFaultAfterALongWellFormedPart) {
    Case const& c = GetParam();
    std::ostringstream document;
    base::persistence::saveToStream(base::Duration(5), document);
    std::string head = document.str();
    std::size_t const element = head.find("<boost_serialization");
    ASSERT_NE(element, std::string::npos);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(head.begin(), head.begin() + element, '\n'));
    std::string comments;
    for (; comments.size() < (std::size_t(3) << 20); ++line) {
        comments += "<!-- a comment of the prolog, of which there are many -->\n";
    }
    head = head.substr(0, element) + comments + c.start.head;
    fs::path const file = m_directory.path() / "large.xml";
    sparse::write(file, head);
    EXPECT_EQ(naming(c.reader.prefix, file.string()) + "line " + std::to_string(line) + ", column 1: " +
                  c.start.reason,
              refusal(c.reader, file, head.size()));
}

std::vector<Case> cases() { return sparse::withEveryBadStart<Case>(readers()); }

namespace hostile = testSupport::hostileDocuments;

struct HostileCase {
    Reader reader;
    hostile::Hostile input;
};

void PrintTo(HostileCase const& a_case, std::ostream* a_stream) {
    *a_stream << a_case.reader.name << a_case.input.name;
}

INSTANTIATE_TEST_SUITE_P(Readers, LargeDocuments, ::testing::ValuesIn(cases()), [](auto const& a_info) {
    return std::string(a_info.param.reader.name) + a_info.param.start.name;
});

class HostileDocuments : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    testSupport::TemporaryDirectory const m_directory{"hostile-documents-"};
};

// Each reader refuses each large hostile input at its fault, having read
// hardly further and holding little: an attribute value past what the archive
// reads, a comment and a blank run passed over without being held, an
// attribute the archive does not know among a million, a program, a CDATA
// section, a text and a number of a gigabyte inside the elements; a gigabyte
// of blanks between the elements is read, holding little.
TEST_P(HostileDocuments, AreRefusedAtTheirFaultHoldingLittle) {
    HostileCase const& c = GetParam();
    fs::path const file = m_directory.path() / "hostile.xml";
    base::persistence::saveToFile(file.wstring(), base::Duration(5));
    hostile::Written const written = c.input.write(file, false);
    testSupport::ScopedEnvironmentVariable const fill("FILE_CALL_FILL", written.fill.c_str());
    std::string const said = naming(c.reader.prefix, file.string()) + written.said;
    std::string const message = refusal(c.reader, file, written.fault);
    if (written.isRead) {
        EXPECT_EQ("nothing thrown", message);
    } else if (written.alsoSaid.empty()) {
        EXPECT_EQ(said, message);
    } else {
        EXPECT_TRUE(message.rfind(said, 0) == 0 && hostile::says(message, said, written.alsoSaid)) << message;
    }
}

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> all;
    for (Reader const& reader : readers()) {
        for (auto const* inputs : {&hostile::all(), &hostile::insideElements()}) {
            for (hostile::Hostile const& input : *inputs) {
                all.push_back({reader, input});
            }
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Readers, HostileDocuments, ::testing::ValuesIn(hostileCases()), [](auto const& a_info) {
    return std::string(a_info.param.reader.name) + a_info.param.input.name;
});

}  // namespace
