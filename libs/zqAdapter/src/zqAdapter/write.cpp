#include "zqAdapter/write.h"

#include <sstream>

#include <boost/property_tree/xml_parser.hpp>

#include "base/persistence.h"

namespace zqAdapter {

namespace {

// The UTF-8 path as the wide name the foundation's file functions take.
std::wstring wideName(std::string const& a_utf8) {
    std::wstring wide;
    for (std::size_t i = 0; i < a_utf8.size();) {
        auto const byte = static_cast<unsigned char>(a_utf8[i]);
        int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (i + static_cast<std::size_t>(length) > a_utf8.size()) {
            length = 1;
        }
        char32_t code = length == 1 ? byte : byte & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(a_utf8[i + k]) & 0x3F);
        }
        wide.push_back(static_cast<wchar_t>(code));
        i += static_cast<std::size_t>(length);
    }
    return wide;
}

// The archive reader takes no empty-element tags, which the XML writer makes of
// empty texts: from the stored request on, "<x/>" becomes "<x></x>".
std::string withEmptyElementsOpened(std::string const& a_document) {
    std::size_t const request = a_document.find("<boost_serialization ");
    if (request == std::string::npos) {
        return a_document;
    }
    std::string result = a_document.substr(0, request);
    result.reserve(a_document.size() + a_document.size() / 16);
    std::size_t position = request;
    while (position < a_document.size()) {
        std::size_t const close = a_document.find("/>", position);
        if (close == std::string::npos) {
            break;
        }
        std::size_t const open = a_document.rfind('<', close);
        std::string const tag = a_document.substr(open + 1, close - open - 1);
        bool const bareName = !tag.empty() && tag.find_first_of(" \t\n\"=") == std::string::npos;
        if (open == std::string::npos || open < position || !bareName) {
            result.append(a_document, position, close + 2 - position);
        } else {
            result.append(a_document, position, open - position);
            result += "<" + tag + "></" + tag + ">";
        }
        position = close + 2;
    }
    result.append(a_document, position, std::string::npos);
    return result;
}

}  // namespace

void write(Response const& a_response, boost::filesystem::path const& a_file) {
    std::ostringstream document;
    boost::property_tree::write_xml(document, a_response.getPropertyTree(),
                                    boost::property_tree::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
    base::persistence::detail::replaceFile(wideName(a_file.string()), withEmptyElementsOpened(document.str()));
}

}  // namespace zqAdapter
