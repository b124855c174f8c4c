/*
 * Turns what goes wrong while a document is loaded into exceptions whose text names the file or
 * the place, and opens and checks the file itself. The loading template calls raiseArchiveError,
 * raiseOtherError or locate from its catch clauses, depending on the type caught, and hands them
 * the document's text and the reader's position. When the archive's header was not read, the
 * describe functions go through it again in the text to find what differs. raiseLoadError puts a
 * common prefix in front of each reason, and locate recognises load errors by it.
 */
#include "base/archive/persistence.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>
#include <cstring>
#include <typeinfo>

#include "base/archive/archiveAttributes.h"
#include "base/archive/xmlPrescan.h"
#include "base/core/Exception.h"
#include "base/core/stringtools.h"
#include "base/text/filename.h"
#include "base/xml/xmlNames.h"

namespace base::persistence::detail {

namespace {

using stringtools::concat;

// A later strerror call may overwrite the buffer, so its text is copied at once.
std::string systemError(int a_errno) { return std::strerror(a_errno); }

}  // namespace

void raiseLoadError(std::string const& a_reason) { raise<Exception>(loadErrorPrefix() + a_reason); }

void checkLibraryVersion(boost::serialization::library_version_type a_version) {
    auto const stored = static_cast<unsigned int>(a_version);
    auto const known = static_cast<unsigned int>(boost::archive::BOOST_ARCHIVE_VERSION());
    if (stored > known) {
        raiseLoadError(
            stringtools::concat("archive library version ", stored, " is newer than the supported version ", known));
    }
}

// Characters that were read and handed back lie behind the document's own position but are still
// to be read, so they are subtracted: at position 120 with 20 pending, the reader has reached 100.
std::size_t readOffset(std::streambuf& a_document, PushbackStreambuf& a_buffer) {
    auto const position = a_document.pubseekoff(0, std::ios::cur, std::ios::in);
    return static_cast<std::size_t>(position) - a_buffer.getPendingSize();
}

namespace {

using Fault = std::pair<std::size_t, std::string>;

// The offset of the attribute in the document.
std::size_t offsetOf(XmlInputArchive::Document const& a_document, TagAttribute const& a_attribute) {
    // Holds only for attributes cut from a_document.text itself, as pointers into different texts
    // have no defined difference.
    return static_cast<std::size_t>(a_attribute.written.data() - a_document.text.data());
}

// What the archive cannot read in the XML declaration at the offset: values
// in double quotes and XML 1.0 only (the order of its values is checked as
// XML's).
std::optional<Fault> describeDeclarationFault(XmlInputArchive::Document const& a_document, std::size_t a_at) {
    std::string_view const text = a_document.text;
    // Without a closing "?>" find returns npos, which min turns into the length of the text, so
    // the attributes are examined all the same.
    std::size_t const end = std::min(text.find("?>", a_at), text.size());
    for (TagAttribute const& attribute : tagAttributes(text.substr(a_at, end - a_at))) {
        if (attribute.quote != '"') {
            return Fault{offsetOf(a_document, attribute),
                         "the archive reads the values of the XML declaration in double quotes only, found " +
                             shownAttribute(attribute)};
        }
        if (attribute.name == "version" && attribute.value != "1.0") {
            return Fault{offsetOf(a_document, attribute),
                         "the archive reads XML version 1.0 only, found " + shownAttribute(attribute)};
        }
    }
    return std::nullopt;
}

// What the archive cannot read in the start tag of its element at the offset,
// or the signature it refuses.
std::optional<Fault> describeArchiveElementFault(XmlInputArchive::Document const& a_document, std::size_t a_at) {
    std::string_view const text = a_document.text;
    std::size_t const end = std::min(text.find('>', a_at), text.size());
    std::string const signature = "signature=\"serialization::archive\"";
    bool hasSignature = false, hasVersion = false;
    for (TagAttribute const& attribute : tagAttributes(text.substr(a_at, end - a_at))) {
        std::size_t const at = offsetOf(a_document, attribute);
        if (attribute.quote != '"') {
            return Fault{at, "the archive reads the values of <boost_serialization> in double quotes only, found " +
                                 shownAttribute(attribute)};
        }
        // Tested before the names, so that a version written as a character reference is refused
        // for the reference and not as a wrong number.
        if (attribute.value.find('&') != std::string_view::npos) {
            return Fault{at, "the archive reads no reference in the values of <boost_serialization>, found " +
                                 shownAttribute(attribute)};
        }
        if (attribute.name == "signature") {
            hasSignature = true;
            if (attribute.value != "serialization::archive") {
                return Fault{at, concat("expected ", signature, ", found ", shownAttribute(attribute))};
            }
        } else if (attribute.name == "version") {
            hasVersion = true;
            // The limit itself is accepted: 4294967295 passes, 4294967296 does not.
            if (!isWholeNumberUpTo(attribute.value, 0xFFFFFFFFull)) {
                return Fault{at, "the archive library version takes a whole number from 0 to 4294967295, found " +
                                     shownAttribute(attribute)};
            }
        } else {
            return Fault{at, concat("the archive knows no attribute '", xml::shown(attribute.name),
                                    "' of <boost_serialization>")};
        }
    }
    // Known only after the loop, since the two attributes may come in either order. There is no
    // attribute to point at, so the fault takes the offset of the tag. One that follows a
    // malformed attribute counts as lacking, because tagAttributes stops there.
    if (!hasSignature) {
        return Fault{a_at, concat("<boost_serialization> lacks ", signature)};
    }
    if (!hasVersion) {
        return Fault{a_at, "<boost_serialization> lacks the archive library version (version=\"...\")"};
    }
    return std::nullopt;
}

// Where and how the header of the document differs from the archive's:
// the XML declaration, "<!DOCTYPE boost_serialization>" without
// declarations, and the archive's element.
Fault describeHeaderFault(XmlInputArchive::Document const& a_document) {
    std::string_view const text = a_document.text;
    auto const skipSpaces = [&text](std::size_t a_at) {
        while (a_at < text.size() && xml::isSpace(text[a_at])) {
            ++a_at;
        }
        return a_at;
    };
    auto const startsWith = [&text](std::size_t a_at, std::string_view a_prefix) {
        // substr throws for a start past the end, hence the min; it also shortens the count there,
        // so a prefix longer than the rest compares unequal.
        return text.substr(std::min(a_at, text.size()), a_prefix.size()) == a_prefix;
    };
    std::size_t at = skipSpaces(0);
    // A document of white space alone counts as empty too.
    if (at == text.size()) {
        return {at, "the document is empty"};
    }
    if (!startsWith(at, "<?xml")) {
        return {at,
                "expected the XML declaration that begins the archive's documents, found " + a_document.describe(at)};
    }
    if (std::optional<Fault> fault = describeDeclarationFault(a_document, at)) {
        return *fault;
    }
    // Steps over "?>", or to the end of the text when it is absent: with 30 characters, min gives
    // 28 and the sum is 30, so the next check reports the end. The subtraction cannot wrap,
    // because the text holds at least the five characters of "<?xml".
    at = skipSpaces(std::min(text.find("?>", at), text.size() - 2) + 2);
    if (!startsWith(at, "<!DOCTYPE")) {
        return {at, "expected <!DOCTYPE boost_serialization>, found " + a_document.describe(at)};
    }
    std::size_t const end = text.find('>', at);
    std::size_t const declarations = text.find('[', at);
    // Only a '[' before the closing '>' belongs to the document type; one further on is content.
    // With no '>' at all, end is npos and any '[' found counts as inside.
    if (declarations < end) {
        return {declarations, "the document type holds declarations, which the archive does not read"};
    }
    at = skipSpaces(std::min(end, text.size() - 1) + 1);
    if (!startsWith(at, "<boost_serialization")) {
        return {at, "expected <boost_serialization>, found " + a_document.describe(at)};
    }
    if (std::optional<Fault> fault = describeArchiveElementFault(a_document, at)) {
        return *fault;
    }
    // Reached when the checks above find nothing although the archive refused the header, so the
    // whole tag is shown beside the expected one. Without a '>' the count runs one past the end,
    // which substr cuts off.
    return {at, "expected <boost_serialization signature=\"serialization::archive\" version=\"...\">, found " +
                    xml::shown(text.substr(at, std::min(text.find('>', at), text.size()) - at + 1))};
}

}  // namespace

void raiseArchiveError(XmlInputArchive::Document const& a_document,
                       boost::archive::archive_exception const& a_exception) {
    using boost::archive::archive_exception;
    std::size_t offset = a_document.nextMarkup();
    std::string reason = a_exception.what();
    // A failure in the header is explained from the text, which replaces both the library's reason
    // and the reader's offset. An unsupported version is left out even if the header was not
    // finished, as its own message already gives the reason. Codes that no branch handles keep the
    // library's text and the next markup's place.
    if (!a_document.headerRead && a_exception.code != archive_exception::unsupported_version) {
        std::tie(offset, reason) = describeHeaderFault(a_document);
    } else if (a_exception.code == archive_exception::unsupported_version) {
        // The version stands in the header's element, so the error points there and not to where
        // the reader is. If the element is not found, npos loses to the offset already set.
        offset = std::min(a_document.text.find("<boost_serialization"), offset);
    } else if (a_exception.code == archive_exception::input_stream_error) {
        reason = offset >= a_document.text.size() ? std::string("unexpected end of the document")
                                                   : "the archive cannot read " + a_document.describe(offset);
    }
    raiseLoadError(a_document.placeOf(offset) + ": " + reason);
}

void raiseOtherError(XmlInputArchive::Document const& a_document, std::exception const& a_exception) {
    raiseLoadError(a_document.placeOf(a_document.nextMarkup()) + ": " + a_exception.what());
}

void locate(XmlInputArchive::Document const& a_document, Exception& a_exception) {
    std::string const prefix = loadErrorPrefix();
    std::string const text = a_exception.what();
    bool const isLoadError = text.compare(0, prefix.size(), prefix) == 0;
    // The second compare runs only once the prefix has matched; on a text shorter than the prefix
    // its start would be out of range and compare would throw.
    if (isLoadError && text.compare(prefix.size(), 5, "line ") == 0) {
        return;  // named its place
    }
    // The reader may have moved on past the element whose value was refused, so the element's own
    // offset is preferred. It is npos while no element is recorded, for instance after the object
    // has been read.
    std::size_t const offset =
        a_document.lastElement != std::string_view::npos ? a_document.lastElement : a_document.nextMarkup();
    std::string const place = a_document.placeOf(offset) + ": ";
    // The exact type matters here: raising anew would turn a derived exception into a plain
    // Exception and callers could no longer catch it by its class. A plain one is raised again
    // with the place between prefix and reason. The others are changed in place, and the caller's
    // throw passes them on.
    if (isLoadError && typeid(a_exception) == typeid(Exception)) {
        raiseLoadError(place + text.substr(prefix.size()));
    }
    a_exception.prependToText(isLoadError ? std::string() : prefix + place);
}

void logLoadError(Exception const& a_exception) {
    // loadDocument calls this from its outer handler, when its own DeferredExceptionLog has
    // already been destroyed, so only one set up further out can still defer the exception.
    if (!DeferredExceptionLog::defers(a_exception)) {
        logException(a_exception);
    }
}

std::string fileNameText(std::wstring const& a_path) { return filename::toFsString(a_path); }

void openForReading(std::wstring const& a_path, FileInputBuffer& a_file) {
    std::string reason;
    if (!a_file.open(filename::toFsString(a_path), reason)) {
        raise<Exception>(stringtools::concat("Cannot load '", fileNameText(a_path), "': ", reason));
    }
}

void checkRead(std::wstring const& a_path, FileInputBuffer const& a_file) {
    // loadFromFile also calls this while it handles another error; raising here replaces that
    // error, so a failed read is reported as itself and not as the damaged document it left
    // behind.
    if (a_file.getReadError() != 0) {
        raise<Exception>(
            stringtools::concat("Cannot load '", fileNameText(a_path), "': ", systemError(a_file.getReadError())));
    }
}

void raiseWithPrefix(std::string const& a_prefix, std::exception const& a_cause) {
    // Only the cause's text survives; its type does not, so callers catch a plain Exception.
    raise<Exception>(a_prefix + a_cause.what());
}

}  // namespace base::persistence::detail
