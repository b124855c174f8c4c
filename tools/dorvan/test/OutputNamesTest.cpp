/*
 * Pins down how identifiers and result paths become file names. toPathElement turns free text into
 * one path element, and assertStaysInside refuses empty, absolute and dotted paths. claim
 * remembers what it handed out and adds a number when a path, or the request file derived from it,
 * is already taken.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/core/Exception.h"
#include "dorvan/OutputNames.h"

using dorvan::OutputNames;

namespace {

TEST(OutputNames, IdentifiersBecomeOneSafePathElement) {
    struct Case {
        std::string text;
        std::string element;
    };
    // Separators and control characters turn into underscores one for one. Dots are replaced only
    // where they are the whole name: "../../x" keeps its dots as ".._.._x", but ".." becomes "__".
    Case const cases[] = {
        {"ft06", "ft06"},
        {"jobshop-ft06", "jobshop-ft06"},
        {"a.b c", "a.b c"},
        {"../../x", ".._.._x"},
        {"a/b", "a_b"},
        {"a\\b", "a_b"},
        {"/etc/passwd", "_etc_passwd"},
        {".", "_"},
        {"..", "__"},
        {"", "_"},
        {std::string("a\nb\tc\x7f", 6), "a_b_c_"},
        {"Grüße", "Grüße"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(OutputNames::toPathElement(c.text), c.element) << c.text;
    }
}

TEST(OutputNames, LongIdentifiersAreCutWithoutSplittingACharacter) {
    EXPECT_EQ(OutputNames::toPathElement(std::string(1000, 'x')), std::string(OutputNames::maxElementLength, 'x'));
    // Two-byte characters: an odd cut would leave half of one behind.
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "\xc3\xbc";
    }
    std::string const element = OutputNames::toPathElement("a" + text);
    EXPECT_LE(element.size(), OutputNames::maxElementLength);
    // One byte for the "a" plus two for each whole character gives an odd length; an even one
    // would mean a split character.
    EXPECT_EQ(element.size() % 2, 1u);
    EXPECT_NE(static_cast<unsigned char>(element.back()), 0xc3);
}

TEST(OutputNames, OnlyPlainRelativePathsStayInside) {
    EXPECT_NO_THROW(OutputNames::assertStaysInside("p/fast/x/a-j2"));
    // "./a" and "x/." would not leave the folder, yet they are refused as well.
    for (char const* path : {"", "/abs/a", "../a", "x/../../a", "./a", "x/."}) {
        EXPECT_THROW(OutputNames::assertStaysInside(path), base::Exception) << path;
    }
}

TEST(OutputNames, RequestFileKeepsTheWholeNameButOneRequestSuffix) {
    EXPECT_EQ(OutputNames::getRequestFileName("x/a"), "a.request.xml");
    EXPECT_EQ(OutputNames::getRequestFileName("x/a.request"), "a.request.xml");
    // The ".2" belongs to the name and is not stripped like an extension.
    EXPECT_EQ(OutputNames::getRequestFileName("x/f-v1.2"), "f-v1.2.request.xml");
}

TEST(OutputNames, EveryClaimedPathAndRequestFileIsUnique) {
    OutputNames names;
    EXPECT_EQ(names.claim("x/a"), "x/a");
    EXPECT_EQ(names.claim("x/a"), "x/a-2");
    EXPECT_EQ(names.claim("x/a"), "x/a-3");
    EXPECT_EQ(names.claim("y/a"), "y/a");
    // "a.request" would share the request file a.request.xml with "a".
    EXPECT_EQ(names.claim("x/a.request"), "x/a.request-2");
    EXPECT_EQ(names.claim("z/b.request"), "z/b.request");
    // The clash counts in either order: "z/b.request" already took b.request.xml.
    EXPECT_EQ(names.claim("z/b"), "z/b-2");
}

}  // namespace
