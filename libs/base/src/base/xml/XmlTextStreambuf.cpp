/*
 * Serves a text from memory as a stream by laying the get area over it, without a copy.
 */
#include "base/xml/XmlTextStreambuf.h"

namespace base {

XmlTextStreambuf::XmlTextStreambuf(std::string_view a_text) {
    // Read only: the stream never writes into its get area.
    char* const begin = const_cast<char*>(a_text.data());
    setg(begin, begin, begin + a_text.size());
}

XmlTextStreambuf::pos_type XmlTextStreambuf::seekoff(off_type a_offset, std::ios_base::seekdir a_direction,
                                                     std::ios_base::openmode a_mode) {
    // Only a query of the read position is answered, as tellg makes it; a real move gives -1.
    if (a_offset != 0 || a_direction != std::ios_base::cur || (a_mode & std::ios_base::in) == 0) {
        return pos_type(off_type(-1));
    }
    return pos_type(static_cast<off_type>(gptr() - eback()));
}

}  // namespace base
