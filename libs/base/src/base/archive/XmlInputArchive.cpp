/*
 * Reads tags, text and numbers from an XML stream for the Boost serialization library and refuses
 * what does not fit, with line and column when a document is attached. For a named element
 * load_start comes first, then the value through load or load_object, then load_end; the depth
 * counter pairs the two ends. Input is seen twice: the stream, which is consumed, and the
 * document's text, which is only looked at, with the document's offset function tying one to the
 * other. An offset must therefore be taken before the stream is read. load_start leaves the
 * element's offset and name behind, which load_object and refuseNumber rely on.
 */
#include "base/archive/XmlInputArchive.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/impl/xml_iarchive_impl.ipp>
#include <boost/archive/xml_archive_exception.hpp>
#include <boost/core/demangle.hpp>
#include <boost/serialization/throw_exception.hpp>

#include "base/archive/archiveAttributes.h"
#include "base/archive/xmlPrescan.h"
#include "base/core/checkClassVersion.h"
#include "base/core/stringtools.h"
#include "base/xml/xmlNames.h"
#include "base/xml/xmlReferences.h"

namespace boost::archive {
// The member definitions of these templates come from the .ipp headers included above, so they are
// instantiated here for this archive type. Without these lines, users of the archive would fail to
// link.
template class detail::archive_serializer_map<base::XmlInputArchive>;
template class basic_xml_iarchive<base::XmlInputArchive>;
template class xml_iarchive_impl<base::XmlInputArchive>;
}  // namespace boost::archive

namespace base {

namespace {

using stringtools::concat;

// Returns a view into the argument, so the characters behind it must outlive the result. Text of
// nothing but white space gives an empty view.
std::string_view trimmed(std::string_view a_text) {
    while (!a_text.empty() && xml::isSpace(a_text.front())) {
        a_text.remove_prefix(1);
    }
    while (!a_text.empty() && xml::isSpace(a_text.back())) {
        a_text.remove_suffix(1);
    }
    return a_text;
}

// A whole number of digits, optionally after '+', not above a_most.
bool readUnsigned(std::string_view a_text, unsigned long long a_most, unsigned long long& a_value) {
    // Only one '+' is taken off: "+5" becomes "5", while "++5" goes on to readDecimal as "+5".
    if (!a_text.empty() && a_text.front() == '+') {
        a_text.remove_prefix(1);
    }
    std::optional<std::uint64_t> const value = stringtools::readDecimal(a_text, a_most);
    // On failure a_value keeps its old content, so callers must test the result before using it.
    if (!value) {
        return false;
    }
    a_value = *value;
    return true;
}

// Takes the sign off and reads the magnitude as unsigned, against a limit that depends on the
// sign. For the range -128 to 127 the limit is 128 after '-' and 127 otherwise, so "-128" is read
// and "128" is not.
bool readSigned(std::string_view a_text, long long a_least, long long a_most, long long& a_value) {
    bool const negative = !a_text.empty() && a_text.front() == '-';
    if (negative) {
        a_text.remove_prefix(1);
        // readUnsigned accepts a leading '+', so without this test "-+5" would be read as -5.
        if (!a_text.empty() && a_text.front() == '+') {
            return false;
        }
    }
    unsigned long long magnitude = 0;
    // The subtraction is done in unsigned arithmetic because negating the smallest long long would
    // overflow. With a_least = -128 it wraps round to 128.
    unsigned long long const most =
        negative ? 0ull - static_cast<unsigned long long>(a_least) : static_cast<unsigned long long>(a_most);
    if (!readUnsigned(a_text, most, magnitude)) {
        return false;
    }
    // The same wrap-around turns the magnitude back: 0 - 128 as unsigned, cast to signed, is -128,
    // and it also works for the smallest long long.
    a_value = negative ? static_cast<long long>(0ull - magnitude) : static_cast<long long>(magnitude);
    return true;
}

// True when the decimal number of the text (digits with an optional
// fraction and exponent) is below one in magnitude.
bool isBelowOne(std::string_view a_text) {
    // Works on digits alone, for numbers no floating-point type here can hold. It expects text
    // without a sign that from_chars has already matched in full. "0.001e2" starts at 0, drops to
    // -2 for the two zeros after the point, and the exponent brings it to 0: below one. "12.5e-1"
    // gives 2 - 1 = 1: not below one.
    std::size_t at = 0;
    long long magnitude = 0;  // decimal exponent of the first digit that is not zero, plus one
    bool seenDigit = false;
    for (; at < a_text.size() && a_text[at] >= '0' && a_text[at] <= '9'; ++at) {
        seenDigit = seenDigit || a_text[at] != '0';
        magnitude += seenDigit ? 1 : 0;
    }
    if (at < a_text.size() && a_text[at] == '.') {
        // Only zeros before the first other digit count here, and none do when the whole part
        // already held such a digit, since its length has then settled the magnitude.
        for (++at; !seenDigit && at < a_text.size() && a_text[at] >= '0' && a_text[at] <= '9'; ++at) {
            seenDigit = a_text[at] != '0';
            magnitude -= seenDigit ? 0 : 1;
        }
    }
    std::size_t const exponent = a_text.find_first_of("eE");
    if (exponent != std::string_view::npos) {
        std::string_view digits = a_text.substr(exponent + 1);
        bool const negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            digits.remove_prefix(1);
        }
        long long value = 0;
        for (char const digit : digits) {
            // The cap keeps a very long exponent from overflowing: from 1000000000000 the next
            // step reaches at most ten times that plus nine, which still fits, and is capped
            // again.
            value = std::min(value * 10 + (digit - '0'), 1000000000000ll);
        }
        magnitude += negative ? -value : value;
    }
    // A magnitude of n means the number lies from 10^(n-1) up to, but not including, 10^n. So 0.5
    // has 0 and is below one, while 1 has 1 and is not.
    return magnitude <= 0;
}

// Two kinds of failure are kept apart so that loadNumber can ask for "a finite number" in one case
// and name the type's range in the other.
enum class RealText { read, noNumber, beyondRange };

// A finite number in decimal notation, optionally after a sign; one too small
// in magnitude for the type is read as its nearest value (zero or a subnormal
// one, the sign kept), one too large is beyond the type's range.
template <typename Real>
RealText readReal(std::string_view a_text, Real& a_value) {
    // std::from_chars takes no leading '+', so the sign is removed here and put back at the end.
    bool const negative = !a_text.empty() && a_text.front() == '-';
    if (!a_text.empty() && (a_text.front() == '+' || negative)) {
        a_text.remove_prefix(1);
    }
    // from_chars itself accepts a '-', so a second sign has to be turned away here, or "--5" and
    // "+-5" would be read as numbers.
    if (a_text.empty() || a_text.front() == '-' || a_text.front() == '+') {
        return RealText::noNumber;
    }
    char const* const last = a_text.data() + a_text.size();
    Real value = 0;
    auto const [end, error] = std::from_chars(a_text.data(), last, value);
    // from_chars stops at the first character it cannot use, so "1.5x" ends early and is no
    // number. The end is also set when the value is out of range, so this test must come before
    // the error is looked at.
    if (end != last) {
        return RealText::noNumber;
    }
    // This error covers both too large and too small, and leaves the value unset. Reading again as
    // long double tells them apart: for a float, "1e-60" narrows to zero, while "1e39" narrows to
    // infinity and is caught by the isfinite test below.
    if (error == std::errc::result_out_of_range) {
        long double wide = 0;
        if (std::from_chars(a_text.data(), last, wide).ec == std::errc()) {
            value = static_cast<Real>(wide);
        } else if (isBelowOne(a_text)) {
            // Not even long double holds the number, so its digits decide: "1e-99999" becomes
            // zero, "1e99999" is beyond the range.
            value = 0;
        } else {
            return RealText::beyondRange;
        }
        if (!std::isfinite(value)) {
            return RealText::beyondRange;
        }
    } else if (error != std::errc() || !std::isfinite(value)) {
        // from_chars reads "inf" and "nan" without an error, so finiteness is tested separately.
        return RealText::noNumber;
    }
    a_value = negative ? -value : value;
    return RealText::read;
}

// The largest value of the type as the archive writes it.
template <typename Real>
std::string largest() {
    std::ostringstream text;
    text << std::scientific << std::setprecision(std::numeric_limits<Real>::max_digits10)
         << std::numeric_limits<Real>::max();
    return text.str();
}

// The name of a tag at the start of the text (after "<" or "</").
std::string_view tagName(std::string_view a_text) {
    // An empty-element tag gives its name without the slash: "a/>" yields "a". With no delimiter
    // in the text, all of it is the name.
    std::size_t end = 0;
    while (end < a_text.size() && !xml::isSpace(a_text[end]) && a_text[end] != '>' && a_text[end] != '/') {
        ++end;
    }
    return a_text.substr(0, end);
}

// The value of the "version" attribute of the start tag at the start of the
// text; false when it has none or no whole number.
bool readVersionAttribute(std::string_view a_tag, unsigned long& a_version) {
    // The search stays inside this one tag, so that a version attribute of a later element is not
    // taken for this one's.
    a_tag = a_tag.substr(0, a_tag.find('>'));
    for (std::size_t at = a_tag.find("version"); at != std::string_view::npos; at = a_tag.find("version", at + 1)) {
        // White space must stand before the name, so the end of a longer name such as
        // "class_version" does not match. The test for '=' further down turns away longer names at
        // the other side, such as "versions".
        if (at == 0 || !xml::isSpace(a_tag[at - 1])) {
            continue;
        }
        std::size_t value = at + 7;
        while (value < a_tag.size() && xml::isSpace(a_tag[value])) {
            ++value;
        }
        if (value == a_tag.size() || a_tag[value] != '=') {
            continue;
        }
        ++value;
        while (value < a_tag.size() && xml::isSpace(a_tag[value])) {
            ++value;
        }
        if (value == a_tag.size() || (a_tag[value] != '"' && a_tag[value] != '\'')) {
            continue;
        }
        // The value ends at the same kind of quote that opened it. Once the attribute is found its
        // value decides: if it is no whole number, the search does not go on to another match.
        std::size_t const end = a_tag.find(a_tag[value], value + 1);
        unsigned long long number = 0;
        if (end == std::string_view::npos || !readUnsigned(a_tag.substr(value + 1, end - value - 1), ~0ull, number)) {
            return false;
        }
        a_version = static_cast<unsigned long>(number);
        return true;
    }
    return false;
}

// Why the archive cannot read the class attributes of the start tag: the
// first attribute it cannot read.
std::string describeClassAttributes(std::string_view a_tag) {
    using namespace persistence::detail;
    // This is also the answer when no single attribute can be blamed, as the last line of the
    // function shows.
    std::string const wholeNumbers = "class_id, tracking_level and version take whole numbers";
    // For each attribute the quotes are judged first, then references, then the name and last the
    // number, so an attribute with several faults is reported for the earliest of these.
    for (TagAttribute const& attribute : tagAttributes(a_tag)) {
        if (attribute.quote != '"') {
            return "it reads values in double quotes only, found " + shownAttribute(attribute);
        }
        if (attribute.value.find('&') != std::string_view::npos) {
            return "it reads no reference in a value, found " + shownAttribute(attribute);
        }
        if (attribute.name == "class_name" || attribute.name == "class_id_reference" ||
            attribute.name == "object_id" || attribute.name == "object_id_reference") {
            continue;  // of objects stored through pointers
        }
        if (attribute.name != "class_id" && attribute.name != "tracking_level" && attribute.name != "version") {
            return concat("it knows no attribute '", xml::shown(attribute.name), "'");
        }
        if (attribute.value.empty() || attribute.value.find_first_not_of("0123456789") != std::string_view::npos) {
            return wholeNumbers;
        }
        // The library reads class_id as a signed 32-bit number.
        unsigned long long const most = attribute.name == "class_id" ? 0x7FFFFFFFull : 0xFFFFFFFFull;
        // Only digits get this far, so what can still fail is the size: 2147483648 is refused as a
        // class_id but accepted as a version, whose limit is 4294967295.
        if (!isWholeNumberUpTo(attribute.value, most)) {
            return concat(attribute.name, " takes a whole number from 0 to ", most, ", found ",
                          shownAttribute(attribute));
        }
    }
    return wholeNumbers;
}

}  // namespace

// Without cuts an empty XmlCuts stands in, so both cases go through the same computation.
std::string XmlInputArchive::Document::placeOf(std::size_t a_offset) const {
    static XmlCuts const none;
    auto const [line, column] = (cuts != nullptr ? *cuts : none).placeOf(text, a_offset);
    return concat("line ", line, ", column ", column);
}

// The order of the tests matters: "<!--", "<?" and "</" all begin with "<", so the plain start tag
// comes last. The end is tested first because substr throws for an offset past the text.
// load_start and refuseNumber compare the returned wording, so a change to "<name>", "</name>" or
// "the end of the document" must be made there too.
std::string XmlInputArchive::Document::describe(std::size_t a_offset) const {
    if (a_offset >= text.size()) {
        return "the end of the document";
    }
    std::string_view const rest = text.substr(a_offset);
    auto const startsWith = [&rest](std::string_view a_prefix) { return rest.substr(0, a_prefix.size()) == a_prefix; };
    if (startsWith("\xEF\xBB\xBF")) {
        return "a byte-order mark";
    }
    if (startsWith("<!--")) {
        return "a comment";
    }
    if (startsWith("<![CDATA[")) {
        return "a CDATA section";
    }
    if (startsWith("<?")) {
        return "a processing instruction";
    }
    if (startsWith("</")) {
        return concat("</", xml::shown(tagName(rest.substr(2))), ">");
    }
    if (startsWith("<")) {
        return concat("<", xml::shown(tagName(rest.substr(1))), ">");
    }
    return concat("the text '", xml::shown(trimmed(rest.substr(0, rest.find('<')))), "'");
}

// Only looks ahead in the text and leaves the stream where it is. The result equals the text's
// size when nothing but white space is left.
std::size_t XmlInputArchive::Document::nextMarkup() const {
    std::size_t at = offset();
    while (at < text.size() && xml::isSpace(text[at])) {
        ++at;
    }
    return at;
}

XmlInputArchive::XmlInputArchive(std::istream& a_stream, unsigned int a_flags, Document* a_document)
    : boost::archive::xml_iarchive_impl<XmlInputArchive>(a_stream, a_flags), m_document(a_document) {
    // init() reads the archive's header from the stream, so with no_header the stream must already
    // stand at the first element.
    if ((a_flags & boost::archive::no_header) == 0) {
        init();
    }
    // Set only after init() has returned: if reading the header throws, the flag stays false,
    // which tells the document's owner where the failure happened.
    if (m_document != nullptr) {
        m_document->headerRead = true;
    }
}

XmlInputArchive::~XmlInputArchive() = default;

// An unnamed value has no tag, so a null name reads nothing and leaves the depth alone; load_end
// does the same, which keeps the two balanced.
void XmlInputArchive::load_start(char const* a_name) {
    if (a_name == nullptr) {
        return;
    }
    // Taken before parseTag, which consumes the tag from the stream and moves the reader's offset
    // on.
    std::size_t const tag = m_document == nullptr ? 0 : m_document->nextMarkup();
    if (m_document != nullptr) {
        m_document->lastElement = tag;
    }
    // The pointer is kept, not the characters, so the name must live until the value has been
    // read. load_end does not restore the outer element's name.
    m_element = a_name;
    if (!parseTag(tag, true)) {
        std::string const found = m_document == nullptr ? std::string() : m_document->describe(tag);
        // The expected name is there although the tag did not parse, so the name is not at fault:
        // it is either an empty-element tag or the attributes. Without a document the description
        // is empty and the general refusal below is raised.
        if (found == concat("<", a_name, ">")) {
            std::string_view const text = m_document->text;
            std::size_t const end = text.find('>', tag);
            if (end != std::string_view::npos && text[end - 1] == '/') {
                refuse(tag, concat("the archive reads no empty-element tag <", a_name, "/> (write <", a_name, "></",
                                   a_name, ">)"));
            }
            refuse(tag, concat("the start tag of <", a_name, "> holds attributes the archive cannot read (",
                               describeClassAttributes(text.substr(tag, end == std::string_view::npos
                                                                            ? std::string_view::npos
                                                                            : end + 1 - tag)),
                               ")"));
        }
        refuse(tag, concat("expected <", a_name, ">, found ", found));
    }
    // The outermost element is checked before the archive reads it.
    if (m_depth > 0 && gimpl->rv.object_name != a_name) {
        refuse(tag, concat("expected <", a_name, ">, found <", xml::shown(gimpl->rv.object_name), ">"));
    }
    // Counted only once the tag has been accepted; load_end takes it back.
    ++m_depth;
}

// Mirrors load_start: the offset is noted, the tag consumed, and then its name is compared with
// the expected one.
void XmlInputArchive::load_end(char const* a_name) {
    if (a_name == nullptr) {
        return;
    }
    std::size_t const tag = m_document == nullptr ? 0 : m_document->nextMarkup();
    if (m_document != nullptr && m_document->longTextOffset != std::string_view::npos &&
        tag >= m_document->text.size()) {
        // The text kept ends in the element's text, cut at the fault of its
        // length: the element is taken as closed, so that the stored class
        // judges what it holds first (see loadText).
        --m_depth;
        return;
    }
    if (!parseTag(tag, false)) {
        refuse(tag, concat("expected </", a_name, ">, found ",
                           m_document == nullptr ? std::string() : m_document->describe(tag)));
    }
    // The outermost element is not checked, as in the library.
    if (--m_depth == 0) {
        return;
    }
    // The flag switches off the name check for end tags only; load_start compares names regardless
    // of it.
    if ((get_flags() & boost::archive::no_xml_tag_checking) == 0 && gimpl->rv.object_name != a_name) {
        refuse(tag, concat("expected </", a_name, ">, found </", xml::shown(gimpl->rv.object_name), ">"));
    }
}

bool XmlInputArchive::parseTag(std::size_t a_offset, bool a_isStartTag) {
    try {
        return a_isStartTag ? gimpl->parse_start_tag(get_is()) : gimpl->parse_end_tag(get_is());
    } catch (boost::archive::archive_exception const& exception) {
        // The text ends before the next '>' (cut at a fault): what stands
        // there is no tag.
        if (m_document == nullptr || exception.code != boost::archive::archive_exception::input_stream_error ||
            a_offset >= m_document->text.size()) {
            throw;
        }
        return false;
    }
}

// Reads the version from the text at lastElement, because the stream has already passed the start
// tag. This relies on load_start having just run for the object's own element. With a program
// version of 2, a stored 3 is refused, while 2 or 1 goes on to the library, as does a tag without
// a readable version.
void XmlInputArchive::load_object(void* a_object, boost::archive::detail::basic_iserializer const& a_serializer) {
    unsigned long stored = 0;
    if (m_document != nullptr && a_serializer.class_info() && m_document->lastElement != std::string_view::npos &&
        readVersionAttribute(m_document->text.substr(m_document->lastElement), stored) &&
        stored > static_cast<unsigned int>(a_serializer.version())) {
        persistence::detail::raiseUnsupportedClassVersion(persistence::detail::loadErrorPrefix(),
                                                          boost::core::demangle(a_serializer.get_debug_info()),
                                                          static_cast<unsigned int>(std::min(stored, 0xFFFFFFFFul)),
                                                          static_cast<unsigned int>(a_serializer.version()));
    }
    boost::archive::detail::basic_iarchive::load_object(a_object, a_serializer);
}

// Goes through loadNumber so that a collection's size gets the same range check and refusals as
// other numbers.
void XmlInputArchive::load(boost::serialization::collection_size_type& a_count) {
    std::size_t count = 0;
    loadNumber(count);
    a_count = boost::serialization::collection_size_type(count);
}

void XmlInputArchive::load(boost::serialization::item_version_type& a_version) {
    unsigned int version = 0;
    loadNumber(version);
    a_version = boost::serialization::item_version_type(version);
}

// Consumes the text up to the next tag, trims it and parses it by the kind of type. bool has to
// come first, as it also counts as an unsigned type and would then accept more than 0 and 1. For
// unsigned char, "256" is refused with "a whole number from 0 to 255".
template <typename T>
void XmlInputArchive::loadNumber(T& a_value) {
    std::size_t offset = 0;
    std::string const text = takeText(offset);
    // A view into text, which has to stay alive beside it; the untrimmed text goes to
    // refuseNumber.
    std::string_view const number = trimmed(text);
    if constexpr (std::is_same_v<T, bool>) {
        unsigned long long value = 0;
        if (!readUnsigned(number, 1, value)) {
            refuseNumber(offset, "0 or 1", text);
        }
        a_value = value != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        RealText const read = readReal(number, a_value);
        if (read == RealText::noNumber) {
            refuseNumber(offset, "a finite number", text);
        }
        if (read == RealText::beyondRange) {
            refuseNumber(offset, concat("a number from -", largest<T>(), " to ", largest<T>()), text);
        }
    } else if constexpr (std::is_unsigned_v<T>) {
        unsigned long long value = 0;
        if (!readUnsigned(number, std::numeric_limits<T>::max(), value)) {
            // The unary plus promotes character types to an integer, so the message shows 255 and
            // not a character.
            refuseNumber(offset, concat("a whole number from 0 to ", +std::numeric_limits<T>::max()), text);
        }
        a_value = static_cast<T>(value);
    } else {
        long long value = 0;
        if (!readSigned(number, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value)) {
            refuseNumber(
                offset,
                concat("a whole number from ", +std::numeric_limits<T>::min(), " to ", +std::numeric_limits<T>::max()),
                text);
        }
        // The range was checked above, so the cast loses nothing.
        a_value = static_cast<T>(value);
    }
}

// The template's body is visible only in this file, while the header's load calls it for
// arithmetic types. A type absent from this list would fail at link time.
template void XmlInputArchive::loadNumber(bool&);
template void XmlInputArchive::loadNumber(char&);
template void XmlInputArchive::loadNumber(signed char&);
template void XmlInputArchive::loadNumber(unsigned char&);
template void XmlInputArchive::loadNumber(wchar_t&);
template void XmlInputArchive::loadNumber(char16_t&);
template void XmlInputArchive::loadNumber(char32_t&);
template void XmlInputArchive::loadNumber(short&);
template void XmlInputArchive::loadNumber(unsigned short&);
template void XmlInputArchive::loadNumber(int&);
template void XmlInputArchive::loadNumber(unsigned int&);
template void XmlInputArchive::loadNumber(long&);
template void XmlInputArchive::loadNumber(unsigned long&);
template void XmlInputArchive::loadNumber(long long&);
template void XmlInputArchive::loadNumber(unsigned long long&);
template void XmlInputArchive::loadNumber(float&);
template void XmlInputArchive::loadNumber(double&);
template void XmlInputArchive::loadNumber(long double&);

void XmlInputArchive::loadText(std::string& a_text) {
    // Noted before the library reads, because a failed read has already moved the stream on.
    std::size_t const begin = m_document == nullptr ? 0 : m_document->offset();
    try {
        boost::archive::xml_iarchive_impl<XmlInputArchive>::load(a_text);
    } catch (boost::archive::archive_exception const& exception) {
        // Recovery is meant only for the cut text: the error must come from the stream, a cut must
        // exist, and the reading must have begun at or after that text's start. Everything else is
        // thrown on.
        if (m_document == nullptr || exception.code != boost::archive::archive_exception::input_stream_error ||
            m_document->longTextOffset == std::string_view::npos || begin < m_document->longTextOffset) {
            throw;
        }
        // Drops whatever the failed read left behind, then decodes from the document's text, since
        // the stream can no longer supply it.
        a_text.clear();
        xml::decodeText(m_document->text.substr(begin), a_text);
    }
}

std::string XmlInputArchive::takeText(std::size_t& a_offset) {
    std::size_t const begin = m_document == nullptr ? 0 : m_document->offset();
    std::streambuf& source = *get_is().rdbuf();
    std::string raw;
    // sgetc looks without consuming, so the '<' stays in the stream for load_end to parse.
    for (int c = source.sgetc(); c != std::char_traits<char>::eof() && c != '<'; c = source.snextc()) {
        raw.push_back(static_cast<char>(c));
    }
    // Blanks are counted in the raw text, because decoding a reference changes lengths and offsets
    // must fit the document. For " 42" the offset is one past the beginning; for blank text it is
    // that of the next markup, which refuseNumber then describes.
    std::size_t blanks = 0;
    while (blanks < raw.size() && xml::isSpace(raw[blanks])) {
        ++blanks;
    }
    a_offset = begin + blanks;
    std::string text;
    xml::decodeText(raw, text);
    return text;
}

// The offset is stored before raising, as raiseLoadError does not come back. Without a document
// the reason stands alone, with no place before it.
void XmlInputArchive::refuse(std::size_t a_offset, std::string const& a_reason) const {
    if (m_document != nullptr) {
        m_document->refusedAt = a_offset;
    }
    persistence::detail::raiseLoadError(m_document == nullptr ? a_reason
                                                              : m_document->placeOf(a_offset) + ": " + a_reason);
}

// Chooses the words after "found": the quoted text if there is any, otherwise what the document
// holds at the offset. The result reads like "expected 0 or 1 in <flag>, found '2'".
void XmlInputArchive::refuseNumber(std::size_t a_offset, std::string const& a_expected,
                                   std::string const& a_text) const {
    std::string_view const text = trimmed(a_text);
    std::string found = concat("'", xml::shown(text), "'");
    if (std::string_view const mark = "\xEF\xBB\xBF"; text.substr(0, mark.size()) == mark) {
        // An invisible character, named.
        std::string_view const rest = trimmed(text.substr(mark.size()));
        found = rest.empty() ? "a byte-order mark" : concat("a byte-order mark before '", xml::shown(rest), "'");
    } else if (text.empty()) {
        // Markup where the number should begin (a comment, a CDATA section)
        // is what was found; the end tag, nothing.
        found = m_document == nullptr ? std::string() : m_document->describe(a_offset);
        // Relies on the wording of Document::describe. An empty <n></n> is described as "</n>" and
        // becomes "nothing", while a comment in that place is reported as "a comment".
        if (found.empty() || found.rfind("</", 0) == 0 || found == "the end of the document") {
            found = "nothing";
        }
    }
    refuse(a_offset, concat("expected ", a_expected, " in <", m_element, ">, found ", found));
}

}  // namespace base
