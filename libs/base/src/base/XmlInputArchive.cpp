/*
 * Reads XML archives through the archive library, with its own pair of calls around a named
 * element. The constructor reads the header unless no_header is given; load_start then parses an
 * opening tag and goes one level deeper, and load_end parses the closing tag, comes back up and
 * compares the name. A null name skips both steps, so the level stays balanced.
 */
#include "base/XmlInputArchive.h"

#include <cstring>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/impl/xml_iarchive_impl.ipp>
#include <boost/archive/xml_archive_exception.hpp>
#include <boost/serialization/throw_exception.hpp>

namespace boost::archive {
template class detail::archive_serializer_map<base::XmlInputArchive>;
template class basic_xml_iarchive<base::XmlInputArchive>;
template class xml_iarchive_impl<base::XmlInputArchive>;
}  // namespace boost::archive

namespace base {

XmlInputArchive::XmlInputArchive(std::istream& a_stream, unsigned int a_flags)
    : boost::archive::xml_iarchive_impl<XmlInputArchive>(a_stream, a_flags) {
    if ((a_flags & boost::archive::no_header) == 0) {
        init();
    }
}

XmlInputArchive::~XmlInputArchive() = default;

void XmlInputArchive::load_start(char const* a_name) {
    if (a_name == nullptr) {
        return;
    }
    if (!gimpl->parse_start_tag(get_is())) {
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
    }
    ++m_depth;
}

void XmlInputArchive::load_end(char const* a_name) {
    if (a_name == nullptr) {
        return;
    }
    if (!gimpl->parse_end_tag(get_is())) {
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error));
    }
    // The outermost element is not checked, as in the library.
    if (--m_depth == 0) {
        return;
    }
    // The parser leaves the closing tag's name in rv.object_name. It is compared as a whole
    // string, so a longer name such as "items" for "item" is simply unequal.
    if ((get_flags() & boost::archive::no_xml_tag_checking) == 0 && gimpl->rv.object_name != a_name) {
        boost::serialization::throw_exception(boost::archive::xml_archive_exception(
            boost::archive::xml_archive_exception::xml_archive_tag_mismatch, a_name));
    }
}

}  // namespace base
