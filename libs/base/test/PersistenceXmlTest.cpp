// The texts of documents against a conforming XML reader (xmllint): tabs and
// line ends come back from either, what xmllint refuses the loader refuses
// naming file, line and column, and what may follow the root element.
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "PersistenceTestSupport.h"
#include "base/archive/persistence.h"
#include "testSupport/malformedXml.h"
#include "testSupport/xmllint.h"

namespace {

// Tab, line feed and carriage return come back from a conforming reader as
// written, and from the loader; documents that hold them raw (as earlier
// versions wrote them) still load.
TEST_F(Persistence, TabsAndLineEndsComeBackFromAnyReader) {
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    Sample sample = makeSample();
    sample.m_name = "\tlot\r\nA\rB\n";
    fs::path const path = m_directory / "whiteSpace.xml";
    base::persistence::saveToFile(path.wstring(), sample);
    std::string const written = readText(path);
    EXPECT_NE(written.find("<name>\tlot&#13;\nA&#13;B\n</name>"), std::string::npos) << written;
    EXPECT_EQ(sample.m_name, testSupport::xmllint::stringOf(path, "/boost_serialization/Sample/name"));
    Sample loaded;
    base::persistence::loadFromFile(path.wstring(), loaded);
    EXPECT_TRUE(loaded == sample);

    writeText(path, replaced(written, "<name>\tlot&#13;\nA&#13;B\n</name>", "<name>\tlot\r\nA\rB\n</name>"));
    Sample raw;
    base::persistence::loadFromFile(path.wstring(), raw);
    EXPECT_TRUE(raw == sample);
}

// A text with tab, line feed and carriage return, raw or as references, is
// loaded as xmllint reads it, except for a raw carriage return: earlier
// versions wrote carriage returns raw, so the loader keeps it where a
// conforming reader reads a line feed. (The archive's attributes hold numbers
// only, so no text of a document is an attribute value.)
TEST_F(Persistence, TextsAreThoseOfAConformingReaderButRawCarriageReturns) {
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    struct Case {
        char const* name;
        std::string raw;     // as it stands in the document
        std::string loaded;  // as the loader gives it
        bool asXmllint;      // the same as xmllint gives
    };
    std::vector<Case> const cases = {
        {"RawTab", "L\t1", "L\t1", true},
        {"RawLineFeed", "L\n1", "L\n1", true},
        {"ReferencedTab", "L&#9;1", "L\t1", true},
        {"ReferencedLineFeed", "L&#10;1", "L\n1", true},
        {"ReferencedCarriageReturn", "L&#13;1", "L\r1", true},
        {"ReferencedCarriageReturnLineFeed", "L&#xD;&#xA;1", "L\r\n1", true},
        {"RawCarriageReturn", "L\r1", "L\r1", false},
        {"RawCarriageReturnLineFeed", "L\r\n1", "L\r\n1", false},
    };
    std::string const good = readText(TEST_DATA_DIR "/persistence/sample-v15.xml");
    fs::path const path = m_directory / "texts.xml";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path, replaced(good, "lot A&amp;B", c.raw));
        Sample loaded;
        base::persistence::loadFromFile(path.wstring(), loaded);
        EXPECT_EQ(c.loaded, loaded.m_name);
        std::string const conforming = testSupport::xmllint::stringOf(path, "/boost_serialization/Sample/name");
        EXPECT_EQ(c.asXmllint, conforming == loaded.m_name) << conforming;
    }
}

// Each piece of XML that a conforming reader refuses, put into a document, is
// refused by xmllint and by the loader, which names file, line and column. The
// attributes of the pieces are named as the archive's (class_name, object_id),
// as it refuses others at their names, before their values.
TEST_F(Persistence, MalformedXmlIsRefusedWithLineAndColumn) {
    if (!testSupport::xmllint::isAvailable()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
    }
    using testSupport::malformedXml::Place;
    std::string const good = readText(TEST_DATA_DIR "/persistence/sample-v15.xml");
    std::string const doctype = "<!DOCTYPE boost_serialization>";
    std::string const inner = "<inner class_id=\"5\" tracking_level=\"0\" version=\"1\"";
    fs::path const path = m_directory / "malformed.xml";
    auto const archiveNames = [](std::string const& a_text) {
        return std::regex_replace(std::regex_replace(a_text, std::regex("\\bA\\b"), "class_name"),
                                  std::regex("\\bB\\b"), "object_id");
    };
    for (auto const& piece : testSupport::malformedXml::pieces()) {
        SCOPED_TRACE(piece.name);
        std::string marked = good;
        switch (piece.place) {
            case Place::Attributes: marked = replaced(good, inner, inner + archiveNames(piece.text)); break;
            case Place::Content: marked = replaced(good, "lot A&amp;B", piece.text); break;
            case Place::Prolog: marked = replaced(good, doctype, doctype + piece.text); break;
            case Place::Epilog: marked = good + piece.text; break;
            case Place::Declaration: marked = piece.text + good.substr(good.find('\n')); break;
            case Place::DocumentType: marked = replaced(good, doctype, piece.text); break;
        }
        std::size_t line = 0;
        std::size_t column = 0;
        writeText(path, testSupport::malformedXml::unmarked(marked, line, column));
        std::string lint;
        EXPECT_FALSE(testSupport::xmllint::isWellFormed(path, lint)) << "xmllint takes it";
        std::string reason = piece.place == Place::Attributes ? archiveNames(piece.reason) : piece.reason;
        std::size_t const element = reason.find("{element}");
        if (element != std::string::npos) {
            reason.replace(element, 9, "inner");
        }
        Sample loaded;
        try {
            base::persistence::loadFromFile(path.wstring(), loaded);
            ADD_FAILURE() << "loaded";
        } catch (base::Exception const& exception) {
            EXPECT_EQ("Cannot load '" + path.string() + "': line " + std::to_string(line) + ", column " +
                          std::to_string(column) + ": " + reason,
                      exception.what());
        }
    }
}

// What may follow the root element is taken with the document; a second
// root element, or a second document in a file, is refused. A stream may
// hold several documents.
TEST_F(Persistence, WhatFollowsTheRootElement) {
    std::string const good = readText(TEST_DATA_DIR "/persistence/sample-v15.xml");
    fs::path const path = m_directory / "tail.xml";
    writeText(path, good + "<!-- saved by hand -->\n<?editor x?>\n\n");
    Sample loaded;
    EXPECT_NO_THROW(base::persistence::loadFromFile(path.wstring(), loaded));

    struct Case {
        std::string tail;
        char const* expected;
    };
    for (Case const& c : {Case{"<second/>", "line 37, column 1: a second root element <second>"},
                          Case{good, "line 37, column 1: the XML declaration is allowed only at the start of the "
                                     "document"}}) {
        writeText(path, good + c.tail);
        try {
            base::persistence::loadFromFile(path.wstring(), loaded);
            ADD_FAILURE() << "loaded " << c.tail;
        } catch (base::Exception const& exception) {
            EXPECT_EQ("Cannot load '" + path.string() + "': " + c.expected, std::string(exception.what()));
        }
    }

    std::istringstream stream(good + "<!-- first -->\n" + good);
    Sample first;
    Sample second;
    base::persistence::loadFromStream(stream, first);
    base::persistence::loadFromStream(stream, second);
    EXPECT_EQ(first.m_name, "lot A&B");
    EXPECT_EQ(second.m_name, "lot A&B");
}

}  // namespace
