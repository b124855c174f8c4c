#include "base/archive/XmlOutputArchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_oarchive.ipp>
#include <boost/archive/impl/xml_oarchive_impl.ipp>
#include <boost/core/uncaught_exceptions.hpp>

namespace boost::archive {
template class detail::archive_serializer_map<base::XmlOutputArchive>;
template class basic_xml_oarchive<base::XmlOutputArchive>;
template class xml_oarchive_impl<base::XmlOutputArchive>;
}  // namespace boost::archive

namespace base {

// The library's destructor writes the closing tag through a cast to the most
// derived class, which is destroyed by then; this one writes it itself, and
// the library's is told that there is no header.
XmlOutputArchive::XmlOutputArchive(std::ostream& a_stream, unsigned int a_flags)
    : boost::archive::xml_oarchive_impl<XmlOutputArchive>(a_stream, a_flags | boost::archive::no_header),
      m_header((a_flags & boost::archive::no_header) == 0) {
    if (m_header) {
        init();
    }
}

XmlOutputArchive::~XmlOutputArchive() {
    if (m_header && boost::core::uncaught_exceptions() == 0) {
        windup();
    }
}

void XmlOutputArchive::save(std::string const& a_text) { writeEscaped(a_text); }

void XmlOutputArchive::save(char const* a_text) { writeEscaped(a_text); }

void XmlOutputArchive::writeEscaped(std::string_view a_text) {
    char const* run = a_text.data();  // the first character not yet written
    char const* const end = run + a_text.size();
    for (char const* position = run; position < end; ++position) {
        char const* reference = nullptr;
        switch (*position) {
            case '<': reference = "&lt;"; break;
            case '>': reference = "&gt;"; break;
            case '&': reference = "&amp;"; break;
            case '"': reference = "&quot;"; break;
            case '\'': reference = "&apos;"; break;
            case '\r': reference = "&#13;"; break;
            default: continue;
        }
        os.write(run, position - run);
        os << reference;
        run = position + 1;
    }
    os.write(run, end - run);
}

}  // namespace base
