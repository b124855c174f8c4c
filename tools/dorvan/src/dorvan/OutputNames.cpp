/*
 * Turns text from file contents into single path elements, checks that output paths stay relative,
 * and hands out each path once per object. The naming functions keep no state; only claim reads
 * and changes the set of names already given. Claiming and request file naming strip the same
 * suffix, so two outputs that would share a request file collide in the set.
 */
#include "dorvan/OutputNames.h"

#include <string>

#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/core/stringtools.h"

namespace dorvan {

namespace {

std::string const REQUEST_SUFFIX = ".request";

std::string withoutRequestSuffix(std::string a_element) {
    // Strictly longer, so an element that is just ".request" stays as it is and never becomes
    // empty.
    if (a_element.size() > REQUEST_SUFFIX.size() &&
        a_element.compare(a_element.size() - REQUEST_SUFFIX.size(), REQUEST_SUFFIX.size(), REQUEST_SUFFIX) == 0) {
        a_element.resize(a_element.size() - REQUEST_SUFFIX.size());
    }
    return a_element;
}

}  // namespace

std::string OutputNames::toPathElement(std::string const& a_text) {
    std::string element;
    element.reserve(a_text.size());
    for (char const character : a_text) {
        auto const code = static_cast<unsigned char>(character);
        bool const unsafe = character == '/' || character == '\\' || code < 0x20 || code == 0x7f;
        element.push_back(unsafe ? '_' : character);
    }
    if (element.size() > maxElementLength) {
        // element[end] is the first byte cut off. When a two-byte character fills bytes 149 and
        // 150, end steps back to 149 and the whole character goes.
        std::size_t end = maxElementLength;
        // Step back over UTF-8 continuation bytes so no character is cut in two.
        while (end > 0 && (static_cast<unsigned char>(element[end]) & 0xC0) == 0x80) {
            --end;
        }
        element.resize(end);
    }
    if (element.empty()) {
        return "_";
    }
    if (element == "." || element == "..") {
        return std::string(element.size(), '_');
    }
    return element;
}

void OutputNames::assertStaysInside(boost::filesystem::path const& a_outputPath) {
    bool inside = !a_outputPath.empty() && !a_outputPath.has_root_path();
    // A trailing slash fails too, because the iteration then ends with an empty or "." element.
    for (auto const& element : a_outputPath) {
        std::string const text = element.string();
        if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos) {
            inside = false;
        }
    }
    if (!inside) {
        base::raise<base::Exception>(
            base::stringtools::concat("Output path ", a_outputPath, " leaves the output directory"));
    }
}

boost::filesystem::path OutputNames::getRequestFileName(boost::filesystem::path const& a_outputPath) {
    return withoutRequestSuffix(a_outputPath.filename().string()) + REQUEST_SUFFIX + ".xml";
}

boost::filesystem::path OutputNames::claim(boost::filesystem::path const& a_outputPath) {
    boost::filesystem::path const parent = a_outputPath.parent_path();
    std::string const element = a_outputPath.filename().string();
    for (unsigned number = 1;; ++number) {
        std::string const candidate = number == 1 ? element : element + "-" + std::to_string(number);
        // Keys without ".request": "a" and "a.request" share the request file a.request.xml.
        std::string const key = (parent / withoutRequestSuffix(candidate)).generic_string();
        std::string const fullKey = (parent / candidate).generic_string();
        // After "a" is claimed, "a.request" has the key "a" and is refused, so it becomes
        // "a.request-2". Both forms are stored, so a later name can collide with either one.
        if (m_claimed.count(key) == 0 && m_claimed.count(fullKey) == 0) {
            m_claimed.insert(key);
            m_claimed.insert(fullKey);
            return parent / candidate;
        }
    }
}

}  // namespace dorvan
