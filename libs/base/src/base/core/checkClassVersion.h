#pragma once

#include <string>
#include <typeinfo>

#include <boost/core/demangle.hpp>
#include <boost/serialization/version.hpp>

namespace base::persistence {

namespace detail {
// Names the file being loaded on this thread (nullptr: none); returns the
// previous one.
std::string const* setLoadingFile(std::string const* a_fileName);

// "Cannot load '<file>': " while loadFromFile reads that file on this thread,
// otherwise "Cannot load document: ".
std::string loadErrorPrefix();

[[noreturn]] void raiseUnsupportedClassVersion(std::string const& a_prefix, std::string const& a_className,
                                               unsigned int a_storedVersion, unsigned int a_knownVersion);
}  // namespace detail

// For the serialize (or load) member of a stored class: raises when the class
// version read from a document is newer than the version registered for T,
// which this program writes and knows how to read. Writing passes the
// registered version, so the call costs nothing there.
//     template <class Archive>
//     void serialize(Archive& a_archive, unsigned int a_version) {
//         base::persistence::checkClassVersion<Request>(a_version);
//         ...
template <typename T>
void checkClassVersion(unsigned int a_storedVersion) {
    if (a_storedVersion > boost::serialization::version<T>::value) {
        detail::raiseUnsupportedClassVersion(detail::loadErrorPrefix(), boost::core::demangle(typeid(T).name()),
                                             a_storedVersion, boost::serialization::version<T>::value);
    }
}

}  // namespace base::persistence
