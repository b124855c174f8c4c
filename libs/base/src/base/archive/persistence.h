#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/core/demangle.hpp>
#include <boost/filesystem/fstream.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "base/archive/PushbackStreambuf.h"
#include "base/archive/XmlInputArchive.h"
#include "base/archive/XmlOutputArchive.h"
#include "base/archive/persistenceFwd.h"
#include "base/core/DeferredExceptionLog.h"
#include "base/core/Exception.h"
#include "base/core/checkClassVersion.h"
#include "base/core/raise.h"
#include "base/files/FileInputBuffer.h"
#include "base/files/TemporaryFile.h"
#include "base/xml/XmlCuts.h"
#include "base/xml/XmlTextStreambuf.h"

namespace base::persistence {

template <typename InputArchive, typename OutputArchive>
struct ArchiveAspect {
    using Input = InputArchive;
    using Output = OutputArchive;
};

namespace detail {


// Raises when the archive library version of a document is newer than the one
// this program writes.
void checkLibraryVersion(boost::serialization::library_version_type a_version);

// Takes the start tag of the root element from the stream and hands it back:
// raises when the element is not named a_rootName; returns the value of its
// "version" attribute, or -1 when it has none.
long readRootElement(std::istream& a_stream, PushbackStreambuf& a_buffer, std::string const& a_rootName);

// A document taken from a stream (takeDocument): its text up to the first
// fault that the checks found, and that fault.
struct TakenDocument {
    std::unique_ptr<char[]> bytes;  // that hold the text, as the scan read them
    std::string_view text;          // kept: the runs the scan passed over are cut (XmlCuts)
    std::string fault;              // "line <L>, column <C>: <reason>"; empty when none
    XmlCuts cuts;
    // Where the text begins whose length is the fault (see
    // xml::MAX_TEXT_LENGTH); SIZE_MAX when the fault is another.
    std::size_t longTextOffset = SIZE_MAX;

    // Raises the fault as loading raises it (base::Exception), if there is one.
    void check() const;
    // The refusal at the offset is a fault before this one: the archive's
    // of what the text too long holds before its fault (a number refused at
    // its first byte, a CDATA section where the archive reads none), or a
    // stored class's of what it read of it, at the start tag before it.
    bool isBeforeFault(std::size_t a_refusal) const {
        return longTextOffset != SIZE_MAX && a_refusal != std::string_view::npos &&
               ((a_refusal >= longTextOffset && a_refusal < text.size()) ||
                (longTextOffset > 0 && a_refusal == text.rfind('<', longTextOffset - 1)));
    }
};

// Takes one document from the stream: up to the closing tag of its outermost
// element (or the end of the input), and the white space, comments and
// processing instructions after it, up to the end of the input or, unless
// a_toTheEnd, the XML declaration of a following document, which stays in the
// stream. Finds what is not well-formed XML (base::XmlScanner) and what the
// archive would otherwise trust: bytes that are not UTF-8 and characters XML
// cannot hold in texts and attribute values, also as character references,
// references to characters beyond ASCII (the archive keeps one byte of them),
// a text longer than xml::MAX_TEXT_LENGTH (see XmlScanner::Rules), a second
// root element and a list whose "count" differs from the number of its
// "item" elements. The text ends before the first such fault, so that the
// archive reads only what passed the checks (and sets what it reads before
// it fails, as for any other failure); anything else is left to the archive
// (base::XmlInputArchive). a_sizeHint: the size the input may have (its
// file's), 0 when not known.
TakenDocument takeDocument(std::streambuf& a_source, bool a_toTheEnd, std::size_t a_sizeHint = 0);

// Raises unless the next tag closes the archive; hands the tag back, so that
// the archive reads it when it is destroyed (it would end the program if the
// tag were missing then).
void checkDocumentEnd(std::istream& a_stream, PushbackStreambuf& a_buffer);

// The file name as text for messages (UTF-8).
std::string fileNameText(std::wstring const& a_path);

// Opens the file for reading without waiting; raises naming the file when it
// cannot or when the file is no regular file (a FIFO, a device).
void openForReading(std::wstring const& a_path, FileInputBuffer& a_file);

// Raises naming the file and the system's reason when reading the file failed.
void checkRead(std::wstring const& a_path, FileInputBuffer const& a_file);

// Runs the writer on the file's stream. An error of the archive library raises
// naming the file, with the system's reason when a write failed (a full disk).
void writeTo(TemporaryFile& a_file, std::function<void(std::ostream&)> const& a_write);

// Raises base::Exception with the prefix and the cause's text.
[[noreturn]] void raiseWithPrefix(std::string const& a_prefix, std::exception const& a_cause);

template <typename Aspect>
constexpr bool isXml =
    std::is_base_of<boost::archive::basic_xml_iarchive<typename Aspect::Input>, typename Aspect::Input>::value;

// The offset the reader has reached in the document (see loadDocument).
std::size_t readOffset(std::streambuf& a_document, PushbackStreambuf& a_buffer);

// Raises the error of the archive library as a load error naming the place
// the archive had reached ("unexpected end of the document" when the input
// ended there).
[[noreturn]] void raiseArchiveError(XmlInputArchive::Document const& a_document,
                                    boost::archive::archive_exception const& a_exception);

// Raises another error that arose while the archive read the document (not
// an exception of the system) as a load error naming the place.
[[noreturn]] void raiseOtherError(XmlInputArchive::Document const& a_document, std::exception const& a_exception);

// Gives an exception of the system raised while the archive read the
// document the place that it lacks: a load error without a place takes the
// reader's, an exception of a stored class (such as an invalid stored
// duration) the prefix and the place of the last element read; both keep
// their types.
void locate(XmlInputArchive::Document const& a_document, Exception& a_exception);

// Logs the load error unless a caller on this thread logs it with its place
// (base::DeferredExceptionLog).
void logLoadError(Exception const& a_exception);

template <typename Aspect, typename T>
void loadDocument(std::istream& a_stream, T& a_object, bool a_toTheEnd, std::size_t a_sizeHint = 0) {
    std::string const rootName = T::persistence_getRootName();
    if constexpr (isXml<Aspect>) {
        static_assert(std::is_same<typename Aspect::Input, XmlInputArchive>::value,
                      "documents are read with XmlInputArchive");
        TakenDocument const taken = takeDocument(*a_stream.rdbuf(), a_toTheEnd, a_sizeHint);
        XmlTextStreambuf document(taken.text);
        PushbackStreambuf buffer(document);
        XmlInputArchive::Document place{taken.text, [&document, &buffer]() { return readOffset(document, buffer); }};
        place.cuts = &taken.cuts;
        place.longTextOffset = taken.longTextOffset == SIZE_MAX ? std::string_view::npos : taken.longTextOffset;
        // Every failure is raised as one exception naming its place and logged
        // once, here.
        try {
            DeferredExceptionLog const deferred(&DeferredExceptionLog::takes<Exception>);
            try {
                std::istream stream(&buffer);
                XmlInputArchive archive(stream, 0, &place);
                place.lastElement = taken.text.find("<boost_serialization");  // the header
                checkLibraryVersion(archive.get_library_version());
                place.lastElement = std::string_view::npos;
                long const storedVersion = readRootElement(stream, buffer, rootName);
                if constexpr (boost::serialization::implementation_level<T>::value >=
                              boost::serialization::object_class_info) {
                    if (storedVersion > static_cast<long>(boost::serialization::version<T>::value)) {
                        raiseUnsupportedClassVersion(loadErrorPrefix(), boost::core::demangle(typeid(T).name()),
                                                     static_cast<unsigned int>(storedVersion),
                                                     boost::serialization::version<T>::value);
                    }
                }
                archive >> boost::serialization::make_nvp(rootName.c_str(), a_object);
                place.lastElement = std::string_view::npos;  // refusals after the object name the reader's place
                checkDocumentEnd(stream, buffer);
            } catch (boost::archive::archive_exception const& exception) {
                taken.check();  // the cause, when the text was cut at a fault
                raiseArchiveError(place, exception);
            } catch (Exception& exception) {
                if (!taken.isBeforeFault(place.refusedAt != std::string_view::npos ? place.refusedAt
                                                                                     : place.lastElement)) {
                    taken.check();
                }
                locate(place, exception);
                throw;
            } catch (std::bad_alloc const&) {
                throw;
            } catch (std::exception const& exception) {
                taken.check();
                raiseOtherError(place, exception);
            }
            taken.check();  // a fault after the root element
        } catch (Exception const& exception) {
            logLoadError(exception);
            throw;
        }
    } else {
        typename Aspect::Input archive(*a_stream.rdbuf(), 0);
        checkLibraryVersion(archive.get_library_version());
        archive >> boost::serialization::make_nvp(rootName.c_str(), a_object);
    }
}

}  // namespace detail

// Writes the text, or what the writer writes to the stream it is given, to a
// new file in the target's directory and renames it over the target; the old
// target stays as it was when anything fails, and the error names the file and
// the reason. The writer's stream goes straight to the file in large blocks.
void replaceFile(std::wstring const& a_path, std::string const& a_contents);
void replaceFile(std::wstring const& a_path, std::function<void(std::ostream&)> const& a_write);

// Writes the object as one archive document whose single element is named by
// T::persistence_getRootName(); an XML document keeps its texts for every XML
// reader (base::XmlOutputArchive). Raises when the stream fails, also while
// the archive writes its closing tag.
template <typename Aspect, typename T>
void saveToStream(T const& a_object, std::ostream& a_stream) {
    std::string const rootName = T::persistence_getRootName();
    {
        // The archive completes the document when it is destroyed.
        auto archive = std::make_unique<typename Aspect::Output>(a_stream, 0);
        *archive << boost::serialization::make_nvp(rootName.c_str(), a_object);
    }
    a_stream.flush();
    if (!a_stream) {
        raise<boost::archive::archive_exception>(boost::archive::archive_exception::output_stream_error);
    }
}

// Reads one document written by saveToStream into the object (see
// detail::takeDocument for what it takes from the stream). Besides the
// checks of the archive library, an XML document is refused when its archive
// library version or the class version of its root element is newer than this
// program's, when its root element is not named T::persistence_getRootName(),
// and when it lacks the closing tag of the archive. The object may be partly
// overwritten when loading fails.
template <typename Aspect, typename T>
void loadFromStream(std::istream& a_stream, T& a_object) {
    detail::loadDocument<Aspect>(a_stream, a_object, false);
}

// Writes the document to a new file in the target's directory, as the archive
// produces it, and renames it over the target only when the whole document has
// been written, so a failed save leaves an existing file as it was. Errors of the archive library and of
// the file raise an exception whose text names the file; exceptions of the
// stored classes themselves pass unchanged.
template <typename Aspect, typename T>
void saveToFile(std::wstring const& a_path, T const& a_object) {
    replaceFile(a_path, [&a_object](std::ostream& a_stream) { saveToStream<Aspect>(a_object, a_stream); });
}

// As saveToFile, into a file that the caller commits, for saves of several
// files that replace their targets together.
template <typename Aspect = XmlAspect, typename T>
void saveToTemporaryFile(TemporaryFile& a_file, T const& a_object) {
    detail::writeTo(a_file, [&a_object](std::ostream& a_stream) { saveToStream<Aspect>(a_object, a_stream); });
}

// As loadFromStream, from the named file. A file that cannot be opened, the
// checks above and every error of the archive library raise an exception
// whose text names the file; exceptions of the stored classes themselves
// (such as an invalid stored duration) pass unchanged.
template <typename Aspect, typename T>
void loadFromFile(std::wstring const& a_path, T& a_object) {
    FileInputBuffer buffer;
    detail::openForReading(a_path, buffer);
    std::istream file(&buffer);
    std::string const fileName = detail::fileNameText(a_path);
    std::string const* const outerFile = detail::setLoadingFile(&fileName);
    try {
        detail::loadDocument<Aspect>(file, a_object, true, buffer.getSize());
    } catch (boost::archive::archive_exception const& exception) {
        std::string const prefix = detail::loadErrorPrefix();
        detail::setLoadingFile(outerFile);
        detail::checkRead(a_path, buffer);
        detail::raiseWithPrefix(prefix, exception);
    } catch (...) {
        detail::setLoadingFile(outerFile);
        detail::checkRead(a_path, buffer);
        throw;
    }
    detail::setLoadingFile(outerFile);
    // A read that failed after the document's end still fails the load.
    detail::checkRead(a_path, buffer);
}

}  // namespace base::persistence
