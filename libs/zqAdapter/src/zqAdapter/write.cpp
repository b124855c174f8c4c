#include "zqAdapter/write.h"

#include <sstream>

#include <boost/property_tree/xml_parser.hpp>

#include "base/filename.h"
#include "base/persistence.h"

namespace zqAdapter {

namespace {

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
    base::persistence::replaceFile(base::filename::fromFsString(a_file.string()), withEmptyElementsOpened(document.str()));
}

}  // namespace zqAdapter
