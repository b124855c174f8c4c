#include "testSupport/hostileDocuments.h"

#include <algorithm>
#include <fstream>

#include <boost/filesystem/operations.hpp>

#include "testSupport/SiteCopy.h"
#include "testSupport/sparseDocuments.h"

namespace testSupport::hostileDocuments {

namespace {

namespace fs = boost::filesystem;
namespace sparse = testSupport::sparseDocuments;

// The document's first lines: the XML declaration, the document type and the
// archive's element, or the declaration, the list element and a lot.
std::string firstLines(fs::path const& a_file, std::size_t a_nmb) {
    std::string const text = SiteCopy::read(a_file);
    std::size_t end = 0;
    for (std::size_t i = 0; i < a_nmb; ++i) {
        end = text.find('\n', end) + 1;
    }
    return text.substr(0, end);
}

// "line L, column C: " of an archive or "<file>(L): column C: " of a list,
// for the fault at a_fault on the last line of a_before.
std::string place(bool a_isList, std::string const& a_before, std::uint64_t a_fault) {
    std::size_t const lineFeed = a_before.rfind('\n');
    std::string const line = std::to_string(1 + std::count(a_before.begin(), a_before.end(), '\n'));
    std::string const column = std::to_string(a_fault - (lineFeed == std::string::npos ? 0 : lineFeed + 1) + 1);
    return a_isList ? "<file>(" + line + "): column " + column + ": " : "line " + line + ", column " + column + ": ";
}

std::string fillRule(fs::path const& a_file, char a_byte, std::uint64_t a_from, std::uint64_t a_to) {
    return sparse::fillRule(a_file.filename().string(), a_byte, a_from, a_to);
}

std::string const ARCHIVE = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                            "<!DOCTYPE boost_serialization>\n<boost_serialization";
std::string const LIST = "<?xml version=\"1.0\"?>\n<XmlInputLotsList";
std::string const UNSTORABLE = "the document holds the character U+1, which XML cannot hold";
std::string const AMPERSAND = "'&' begins no reference (write &amp;)";

Written validStartThenNuls(fs::path const& a_file, bool a_isList) {
    std::string const head = firstLines(a_file, 3);
    sparse::write(a_file, head, sparse::LONG_RUN);
    return {head.size(), "", place(a_isList, head, head.size()) + "the document holds a NUL byte"};
}

Written longAttribute(fs::path const& a_file, bool a_isList) {
    std::string const start =
        a_isList ? LIST + " Note=\"" : ARCHIVE + " signature=\"serialization::archive\" version=\"";
    sparse::writeWithRun(a_file, start, sparse::LONG_RUN, "\">");
    std::string const fill = fillRule(a_file, '1', start.size(), start.size() + sparse::LONG_RUN);
    if (a_isList) {
        return {start.size() - 6, fill,
                "Expected Tag XmlInputLot (\"<file>\" line 2: attribute Note of XmlInputLotsList)"};
    }
    return {start.size() + 4096, fill,
            place(a_isList, start, start.size() + 4096) +
                "the value of the attribute version is longer than 4096 bytes, more than the archive reads"};
}

Written longComment(fs::path const& a_file, bool a_isList) {
    std::string const head = firstLines(a_file, 3);
    std::string const start = head + "<!--";
    sparse::writeWithRun(a_file, start, sparse::LONG_RUN, a_isList ? "-->& " : "-->\x01");
    std::uint64_t const fault = start.size() + sparse::LONG_RUN + 3;
    return {fault, fillRule(a_file, 'x', start.size(), start.size() + sparse::LONG_RUN),
            place(a_isList, head, fault) + (a_isList ? AMPERSAND : UNSTORABLE)};
}

Written millionAttributes(fs::path const& a_file, bool a_isList) {
    std::string attributes;
    for (int i = 0; i < 1000000; ++i) {
        attributes += " a" + std::to_string(i) + "=\"1\"";
    }
    if (!a_isList) {
        sparse::write(a_file, ARCHIVE + attributes + ">", ARCHIVE.size() + attributes.size() + 1);
        return {ARCHIVE.size() + 1, "",
                place(a_isList, ARCHIVE, ARCHIVE.size() + 1) +
                    "the archive knows no attribute 'a0' of <boost_serialization>"};
    }
    // On the first lot, whose line ends with "/>".
    std::string const text = SiteCopy::read(a_file);
    std::string const head = firstLines(a_file, 3);
    std::size_t const end = head.rfind("/>");
    std::size_t const column = end - firstLines(a_file, 2).size() + 2;
    std::string const list = head.substr(0, end) + attributes + text.substr(end);
    sparse::write(a_file, list, list.size());
    return {list.size(), "",
            "Attributes that no XmlInputLot reads left out (\"<file>\" line 3, column " + std::to_string(column) +
                ", record 1 XmlInputLot: a0, a1, a2 and 999997 more)",
            true};
}

Written longBlankRun(fs::path const& a_file, bool a_isList) {
    std::string const head = firstLines(a_file, 3);
    sparse::writeWithRun(a_file, head, sparse::BLANK_RUN, a_isList ? "& " : "\x01");
    std::uint64_t const fault = head.size() + sparse::BLANK_RUN;
    return {fault, fillRule(a_file, ' ', head.size(), fault),
            place(a_isList, head, fault) + (a_isList ? AMPERSAND : UNSTORABLE)};
}

// "the text of <element> is longer than 65536 bytes, more than <reader> reads"
std::string tooLong(std::string const& a_element, bool a_isList) {
    return "the text of <" + a_element + "> is longer than 65536 bytes, more than the " +
           (a_isList ? "reader" : "archive") + " reads";
}

// The name of the element whose start tag begins the line (after its indentation).
std::string elementOf(std::string const& a_line) {
    std::size_t const begin = a_line.find('<') + 1;
    return a_line.substr(begin, a_line.find_first_of(" >", begin) - begin);
}

// A gigabyte of blanks between the archive object's start tag and its first
// member, or between the list's first and second lot: read.
Written blanksInside(fs::path const& a_file, bool a_isList) {
    std::string const text = SiteCopy::read(a_file);
    std::string const head = firstLines(a_file, a_isList ? 3 : 4);
    sparse::writeWithRun(a_file, head, sparse::LONG_RUN, text.substr(head.size()));
    return {text.size() + sparse::LONG_RUN, fillRule(a_file, ' ', head.size(), head.size() + sparse::LONG_RUN), "",
            true};
}

// A CDATA section of a gigabyte in the same place: the archive refuses it
// where it expects its first member; the ZQ reader, which reads no text
// between the lots, reads the list.
Written cdataInside(fs::path const& a_file, bool a_isList) {
    std::string const text = SiteCopy::read(a_file);
    std::string const before = firstLines(a_file, a_isList ? 3 : 4);
    std::string const head = before + "<![CDATA[";
    sparse::writeWithRun(a_file, head, sparse::LONG_RUN, "]]>" + text.substr(before.size()));
    std::string const fill = fillRule(a_file, 'x', head.size(), head.size() + sparse::LONG_RUN);
    if (a_isList) {
        return {head.size() + sparse::LONG_RUN + 3 + text.size() - before.size(), fill, "", true};
    }
    std::string const member = elementOf(text.substr(before.size(), text.find('\n', before.size()) - before.size()));
    return {before.size(), fill,
            place(false, before, before.size()) + "expected <" + member + ">, found a CDATA section"};
}

// The text of the archive object's first member (a number or a text) or of
// the list's first lot as a gigabyte of letters: a number is refused at its
// first letter, a text at its 65537th byte; a lot's own text, which no lot
// reads, is read.
Written textInside(fs::path const& a_file, bool a_isList) {
    std::string const text = SiteCopy::read(a_file);
    std::string head;
    std::string tail;
    std::string element;
    if (a_isList) {
        std::size_t const end = firstLines(a_file, 3).rfind("/>");
        head = text.substr(0, end) + ">";
        tail = "</XmlInputLot>" + text.substr(end + 2);
        element = "XmlInputLot";
    } else {
        std::string const before = firstLines(a_file, 4);
        std::size_t const lineEnd = text.find('\n', before.size());
        element = elementOf(text.substr(before.size(), lineEnd - before.size()));
        head = text.substr(0, text.find('>', before.size()) + 1);
        tail = text.substr(text.find("</" + element + ">", head.size()));
    }
    sparse::writeWithRun(a_file, head, sparse::LONG_RUN, tail);
    std::string const fill = fillRule(a_file, 'a', head.size(), head.size() + sparse::LONG_RUN);
    if (a_isList) {
        return {head.size() + sparse::LONG_RUN + tail.size(), fill, "", true};
    }
    std::string const old = text.substr(head.size(), text.size() - tail.size() - head.size());
    if (old.empty() || old.find_first_not_of("-0123456789") != std::string::npos) {
        return {head.size(), fill, place(a_isList, head, head.size() + 65536) + tooLong(element, a_isList)};
    }
    return {head.size(), fill, place(false, head, head.size()) + "expected ", false,
            " in <" + element + ">, found '" + std::string(60, 'a') + "...'"};
}

// The archive's first real number (or, where it has none, its first number),
// or the first lot's WafersCount, as a gigabyte of letters: refused at its
// first letter, or at the 65537th byte of the attribute value.
Written numberInside(fs::path const& a_file, bool a_isList) {
    std::string const text = SiteCopy::read(a_file);
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string element;
    if (a_isList) {
        begin = text.find("WafersCount=\"") + 13;
        end = text.find('"', begin);
    } else {
        // The first element of a real number after the object's start tag
        // (an index, stored as digits too, is refused by its class), else
        // the first of digits only.
        for (char const* digits : {"0123456789.e+-", "0123456789"}) {
            for (std::size_t at = text.find(">\n", firstLines(a_file, 3).size()); end == 0 && at != std::string::npos;
                 at = text.find('>', at + 1)) {
                std::size_t const close = text.find('<', at + 1);
                if (close > at + 1 && text.find_first_not_of(digits, at + 1) == close && text[close + 1] == '/' &&
                    (digits[10] == '\0' || text.find('.', at + 1) < close)) {
                    begin = at + 1;
                    end = close;
                    element = text.substr(close + 2, text.find('>', close) - close - 2);
                }
            }
        }
    }
    std::string const head = text.substr(0, begin);
    sparse::writeWithRun(a_file, head, sparse::LONG_RUN, text.substr(end));
    std::string const fill = fillRule(a_file, 'a', head.size(), head.size() + sparse::LONG_RUN);
    if (a_isList) {
        return {head.size(), fill,
                place(true, head, head.size() + 65536) +
                    "the value of the attribute WafersCount is longer than 65536 bytes, more than the reader reads"};
    }
    return {head.size(), fill, place(false, head, head.size()) + "expected ", false,
            " in <" + element + ">, found '" + std::string(60, 'a') + "...'"};
}

// A run of a gigabyte of the byte in a list of lots, between its first and
// second lot or as the first lot's own text, opened and closed as given
// (a CDATA section); a_odd: a byte put at its middle. Read.
Written listRun(fs::path const& a_file, bool a_ownText, char a_byte, std::string const& a_open,
                std::string const& a_close, char a_odd = '\0') {
    std::string const text = SiteCopy::read(a_file);
    std::string const before = firstLines(a_file, 3);
    std::size_t const end = a_ownText ? before.rfind("/>") : before.size();
    std::string const head = text.substr(0, end) + (a_ownText ? ">" : "") + a_open;
    std::string const tail = a_close + (a_ownText ? "</XmlInputLot>" + text.substr(end + 2) : text.substr(end));
    sparse::writeWithRun(a_file, head, sparse::LONG_RUN, tail);
    Written written{head.size() + sparse::LONG_RUN + tail.size(),
                    fillRule(a_file, a_byte, head.size(), head.size() + sparse::LONG_RUN), "", true};
    if (a_odd != '\0') {
        std::uint64_t const at = head.size() + sparse::LONG_RUN / 2;
        std::fstream(a_file.string(), std::ios::in | std::ios::out | std::ios::binary).seekp(at).put(a_odd);
        std::string const line = std::to_string(1 + std::count(head.begin(), head.end(), '\n'));
        std::string const column = std::to_string(at - head.rfind('\n'));
        written.said = "Text around the records that holds bytes that are not UTF-8 or characters XML cannot hold "
                       "ignored (\"<file>\" line " + line + ", column " + column +
                       ": the character U+1, which XML cannot hold)";
    }
    return written;
}

Written textBetweenRecords(fs::path const& a_file, bool) { return listRun(a_file, false, 'x', "", ""); }
Written cdataAsARecordsText(fs::path const& a_file, bool) {
    return listRun(a_file, true, 'x', "<![CDATA[", "]]>");
}
Written blanksAsARecordsText(fs::path const& a_file, bool) { return listRun(a_file, true, ' ', "", ""); }
Written unstorableDeepInText(fs::path const& a_file, bool) {
    return listRun(a_file, false, 'x', "", "", '\x01');
}

Written program(fs::path const& a_file, bool a_isList) {
    fs::remove(a_file);
    fs::copy_file(fs::read_symlink("/proc/self/exe"), a_file);
    return {0, "", place(a_isList, "", 0) + "text outside the root element"};
}

}  // namespace

std::vector<Hostile> const& all() {
    static std::vector<Hostile> const inputs = {
        {"ValidStartThenNuls", validStartThenNuls}, {"LongAttribute", longAttribute},
        {"LongComment", longComment},               {"MillionAttributes", millionAttributes},
        {"LongBlankRunThenABadByte", longBlankRun}, {"Program", program},
    };
    return inputs;
}

std::vector<Hostile> const& insideElements() {
    static std::vector<Hostile> const inputs = {
        {"BlanksInsideElements", blanksInside},
        {"CdataInsideElements", cdataInside},
        {"TextInsideElements", textInside},
        {"NumberInsideElements", numberInside},
    };
    return inputs;
}

std::vector<Hostile> const& aroundRecords() {
    static std::vector<Hostile> const inputs = {
        {"TextBetweenRecords", textBetweenRecords},
        {"CdataAsARecordsText", cdataAsARecordsText},
        {"BlanksAsARecordsText", blanksAsARecordsText},
        {"UnstorableByteDeepInText", unstorableDeepInText},
    };
    return inputs;
}

bool says(std::string const& a_text, std::string const& a_said, std::string const& a_alsoSaid) {
    std::size_t const at = a_text.find(a_said);
    if (at == std::string::npos) {
        return false;
    }
    std::size_t const lineEnd = std::min(a_text.find('\n', at), a_text.size());
    return a_alsoSaid.empty() || a_text.substr(at, lineEnd - at).find(a_alsoSaid) != std::string::npos;
}

std::string naming(std::string a_said, std::string const& a_file) {
    std::string::size_type const at = a_said.find("<file>");
    return at == std::string::npos ? a_said : a_said.replace(at, 6, a_file);
}

std::string readLimitRule(std::string const& a_file, Written const& a_written) {
    return "read:" + a_file + ":EIO:" + std::to_string(a_written.fault + sparse::READ_LIMIT);
}

}  // namespace testSupport::hostileDocuments
