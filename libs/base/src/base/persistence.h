/*
 * Saves objects to and loads them from Boost archives, in XML unless the caller picks another
 * aspect. The file functions only open a stream and pass it to the stream functions, which do the
 * archiving. A type used here must be serializable and provide a static persistence_getRootName,
 * used for both directions.
 */
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/serialization/nvp.hpp>

#include "base/filename.h"

namespace base::persistence {

// Names the pair of archive classes a document is written and read with.
template <typename InputArchive, typename OutputArchive>
struct ArchiveAspect {
    using Input = InputArchive;
    using Output = OutputArchive;
};

using XmlAspect = ArchiveAspect<boost::archive::xml_iarchive, boost::archive::xml_oarchive>;
using BinaryAspect = ArchiveAspect<boost::archive::binary_iarchive, boost::archive::binary_oarchive>;

// Writes the object as one archive document whose single element is named by
// T::persistence_getRootName().
template <typename Aspect = XmlAspect, typename T>
void saveToStream(T const& a_object, std::ostream& a_stream) {
    // The archive completes the document in its destructor, where the XML one writes its closing
    // tag, so the stream holds a whole document only once this function has returned.
    auto archive = std::make_unique<typename Aspect::Output>(a_stream, 0);
    std::string const rootName = T::persistence_getRootName();
    *archive << boost::serialization::make_nvp(rootName.c_str(), a_object);
}

template <typename Aspect = XmlAspect, typename T>
void loadFromStream(std::istream& a_stream, T& a_object) {
    auto archive = std::make_unique<typename Aspect::Input>(a_stream, 0);
    // The XML archive compares tag names, so a document saved under another root name fails to
    // load; the binary archive stores no names. The string is a local because make_nvp keeps only
    // the pointer.
    std::string const rootName = T::persistence_getRootName();
    *archive >> boost::serialization::make_nvp(rootName.c_str(), a_object);
}

template <typename Aspect = XmlAspect, typename T>
void saveToFile(std::wstring const& a_path, T const& a_object) {
    // Opening empties an existing file, so its old contents are gone before anything new is
    // written. Binary mode keeps the bytes as the archive produces them.
    boost::filesystem::ofstream file(boost::filesystem::path(filename::toFsString(a_path)),
                                     std::ios::binary | std::ios::trunc);
    saveToStream<Aspect>(a_object, file);
}

template <typename Aspect = XmlAspect, typename T>
void loadFromFile(std::wstring const& a_path, T& a_object) {
    boost::filesystem::ifstream file(boost::filesystem::path(filename::toFsString(a_path)), std::ios::binary);
    loadFromStream<Aspect>(file, a_object);
}

}  // namespace base::persistence
