/*
 * Decides whether UTF-8 text is an XML name and prepares document text for messages. ASCII bytes
 * are judged by the class table, other characters by decoding them, and the first character must
 * belong to the narrower set of name starts.
 */
#include "base/xml/xmlNames.h"

#include "base/text/storableText.h"
#include "base/text/utf8Lead.h"

namespace base::xml {

bool isXmlName(std::string_view a_name) {
    if (a_name.empty()) {
        return false;
    }
    for (std::size_t position = 0; position < a_name.size();) {
        auto const byte = static_cast<unsigned char>(a_name[position]);
        if (byte < 0x80) {
            unsigned char const needed = position == 0 ? NAME_START : NAME_CHARACTER;
            if ((detail::byteClasses[byte] & needed) == 0) {
                return false;
            }
            ++position;
            continue;
        }
        unsigned long code = 0;
        std::size_t const length = decodeUtf8(a_name, position, code);
        if (length == 0 || !(position == 0 ? isNameStartChar(code) : isNameChar(code))) {
            return false;
        }
        position += length;
    }
    return true;
}

std::string shown(std::string_view a_text) {
    constexpr std::size_t most = 60;
    // Cut before the replacing, so that a UTF-8 sequence split at byte 60 is cleaned too.
    std::string const text = toStorableText(std::string(a_text.substr(0, most)));
    return a_text.size() > most ? text + "..." : text;
}

}  // namespace base::xml
