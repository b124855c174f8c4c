/*
 * Writes XML archives through the archive library and saves strings with their markup characters
 * replaced by references. The constructor writes the header unless no_header is given; save then
 * copies the text in runs, so "a<b" goes out as "a", "&lt;" and "b".
 */
#include "base/XmlOutputArchive.h"

#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_oarchive.ipp>
#include <boost/archive/impl/xml_oarchive_impl.ipp>

namespace boost::archive {
template class detail::archive_serializer_map<base::XmlOutputArchive>;
template class basic_xml_oarchive<base::XmlOutputArchive>;
template class xml_oarchive_impl<base::XmlOutputArchive>;
}  // namespace boost::archive

namespace base {

XmlOutputArchive::XmlOutputArchive(std::ostream& a_stream, unsigned int a_flags)
    : boost::archive::xml_oarchive_impl<XmlOutputArchive>(a_stream, a_flags) {
    if ((a_flags & boost::archive::no_header) == 0) {
        init();
    }
}

XmlOutputArchive::~XmlOutputArchive() = default;

void XmlOutputArchive::save(std::string const& a_text) {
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
            // An XML reader turns a plain carriage return into a line feed; as a reference it
            // survives.
            case '\r': reference = "&#13;"; break;
            default: continue;
        }
        os.write(run, position - run);
        os << reference;
        run = position + 1;
    }
    // The rest after the last replaced character, or the whole text when nothing was replaced.
    os.write(run, end - run);
}

}  // namespace base
