#pragma once

// The document functions of base/persistence.h without the archive library's
// headers, for headers of stored classes: BASE_PERSISTENCE_EXTERN(T) after a
// class tells its users that the XML document functions of T are compiled
// once, in the source file of the class's library that says
// BASE_PERSISTENCE_INSTANTIATE(T) (after including base/persistence.h).

#include <iosfwd>
#include <string>

namespace boost::archive {
class binary_iarchive;
class binary_oarchive;
}  // namespace boost::archive

namespace base {
class XmlInputArchive;
class XmlOutputArchive;
}  // namespace base

namespace base::persistence {

// Names the pair of archive classes a document is written and read with.
template <typename InputArchive, typename OutputArchive>
struct ArchiveAspect;

// Documents are read with the library's XML archive whose closing-tag check
// stays inside its strings, and written with the one that keeps carriage
// returns in texts for every reader.
using XmlAspect = ArchiveAspect<XmlInputArchive, XmlOutputArchive>;
using BinaryAspect = ArchiveAspect<boost::archive::binary_iarchive, boost::archive::binary_oarchive>;

template <typename Aspect = XmlAspect, typename T>
void saveToStream(T const& a_object, std::ostream& a_stream);
template <typename Aspect = XmlAspect, typename T>
void loadFromStream(std::istream& a_stream, T& a_object);
template <typename Aspect = XmlAspect, typename T>
void saveToFile(std::wstring const& a_path, T const& a_object);
template <typename Aspect = XmlAspect, typename T>
void loadFromFile(std::wstring const& a_path, T& a_object);

}  // namespace base::persistence

#define BASE_PERSISTENCE_XML_FUNCTIONS(PREFIX, T)                                                                   \
    PREFIX template void base::persistence::saveToStream<base::persistence::XmlAspect, T>(T const&, std::ostream&); \
    PREFIX template void base::persistence::loadFromStream<base::persistence::XmlAspect, T>(std::istream&, T&);     \
    PREFIX template void base::persistence::saveToFile<base::persistence::XmlAspect, T>(std::wstring const&,        \
                                                                                         T const&);                 \
    PREFIX template void base::persistence::loadFromFile<base::persistence::XmlAspect, T>(std::wstring const&, T&)

// At global scope, after the class.
#define BASE_PERSISTENCE_EXTERN(T) BASE_PERSISTENCE_XML_FUNCTIONS(extern, T)
// At global scope, in one source file of the class's library.
#define BASE_PERSISTENCE_INSTANTIATE(T) BASE_PERSISTENCE_XML_FUNCTIONS(, T)
