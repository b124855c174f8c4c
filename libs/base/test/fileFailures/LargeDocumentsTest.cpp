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

#include "base/Duration.h"
#include "base/FileInputBuffer.h"
#include "base/persistence.h"
#include "base/regularFile.h"
#include "testSupport/AddressSpaceLimit.h"
#include "testSupport/FileFailures.h"
#include "testSupport/ScopedEnvironmentVariable.h"
#include "testSupport/TemporaryDirectory.h"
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

// A large hostile input as written: where its fault lies (the reads from a
// megabyte after it fail), the fill rule of the run its hole reads as, and
// the reason the readers give at the fault.
struct Written {
    std::uint64_t fault;
    std::string fill;
    std::string reason;
};

struct Hostile {
    char const* name;
    std::function<Written(fs::path const&)> write;
};

// A stored duration up to its element's start tag, the line after which
// begins its content.
std::string durationHead() {
    std::ostringstream document;
    base::persistence::saveToStream(base::Duration(5), document);
    std::string const text = document.str();
    return text.substr(0, text.find('\n', text.find("<Duration")) + 1);
}

std::string place(std::string const& a_text, std::uint64_t a_fault) {
    std::size_t const lineFeed = a_text.rfind('\n');
    return "line " + std::to_string(1 + std::count(a_text.begin(), a_text.end(), '\n')) + ", column " +
           std::to_string(a_fault - (lineFeed == std::string::npos ? 0 : lineFeed + 1) + 1) + ": ";
}

std::vector<Hostile> hostileInputs() {
    std::string const head = durationHead();
    std::string const archive = head.substr(0, head.find("<boost_serialization") + 20);
    std::string const unstorable = "the document holds the character U+1, which XML cannot hold";
    return {
        {"ValidStartThenNuls",
         [head](fs::path const& a_file) {
             sparse::write(a_file, head, sparse::LONG_RUN);
             return Written{head.size(), "", place(head, head.size()) + "the document holds a NUL byte"};
         }},
        {"LongAttribute",
         [archive](fs::path const& a_file) {
             std::string const start = archive + " signature=\"serialization::archive\" version=\"";
             sparse::writeWithRun(a_file, start, sparse::LONG_RUN, "\">");
             std::uint64_t const fault = start.size() + 4096;
             return Written{fault, sparse::fillRule(a_file.string(), '1', start.size(), start.size() + sparse::LONG_RUN),
                            place(start, fault) +
                                "the value of the attribute version is longer than 4096 bytes, more than the archive "
                                "reads"};
         }},
        {"LongComment",
         [head, unstorable](fs::path const& a_file) {
             std::string const start = head + "<!--";
             sparse::writeWithRun(a_file, start, sparse::LONG_RUN, "-->\x01");
             std::uint64_t const fault = start.size() + sparse::LONG_RUN + 3;
             return Written{fault, sparse::fillRule(a_file.string(), 'x', start.size(), start.size() + sparse::LONG_RUN),
                            place(head, fault) + unstorable};
         }},
        {"ManyAttributes",
         [archive](fs::path const& a_file) {
             std::string text = archive;
             for (int i = 0; i < 1000000; ++i) {
                 text += " a" + std::to_string(i) + "=\"1\"";
             }
             sparse::write(a_file, text + ">", text.size() + 1);
             return Written{archive.size() + 1, "",
                            place(archive, archive.size() + 1) +
                                "the archive knows no attribute 'a0' of <boost_serialization>"};
         }},
        {"LongBlankRunThenABadByte",
         [head, unstorable](fs::path const& a_file) {
             sparse::writeWithRun(a_file, head, sparse::BLANK_RUN, "\x01");
             std::uint64_t const fault = head.size() + sparse::BLANK_RUN;
             return Written{fault, sparse::fillRule(a_file.string(), ' ', head.size(), fault),
                            place(head, fault) + unstorable};
         }},
        {"Binary",
         [](fs::path const& a_file) {
             fs::copy_file(fs::read_symlink("/proc/self/exe"), a_file);
             return Written{0, "", "line 1, column 1: text outside the root element"};
         }},
    };
}

struct HostileCase {
    Reader reader;
    Hostile input;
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
// attribute the archive does not know among a million, a program.
TEST_P(HostileDocuments, AreRefusedAtTheirFaultHoldingLittle) {
    HostileCase const& c = GetParam();
    fs::path const file = m_directory.path() / "hostile.xml";
    Written const written = c.input.write(file);
    testSupport::ScopedEnvironmentVariable const fill("FILE_CALL_FILL", written.fill.c_str());
    EXPECT_EQ(naming(c.reader.prefix, file.string()) + written.reason, refusal(c.reader, file, written.fault));
}

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> all;
    for (Reader const& reader : readers()) {
        for (Hostile const& input : hostileInputs()) {
            all.push_back({reader, input});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Readers, HostileDocuments, ::testing::ValuesIn(hostileCases()), [](auto const& a_info) {
    return std::string(a_info.param.reader.name) + a_info.param.input.name;
});

}  // namespace
