#include "zqAdapter/RecordPlace.h"

#include <algorithm>

#include "base/stringtools.h"

namespace zqAdapter {

namespace {

thread_local RecordPlace const* currentPlace = nullptr;

}  // namespace

RecordPlace::RecordPlace(std::string_view a_document, std::string const& a_file, char const* a_recordName)
    : m_document(a_document), m_file(a_file), m_recordName(a_recordName) {}

void RecordPlace::setRecord(char const* a_start, std::uint32_t a_line, std::uint32_t a_position) {
    m_start = a_start;
    m_line = a_line;
    m_position = a_position;
}

std::string RecordPlace::describe(char const* a_at) const {
    // Counted from the record's start: the scanner's own count runs ahead.
    auto const line = m_line + static_cast<std::size_t>(std::count(m_start, a_at, '\n'));
    char const* lineBegin = a_at;
    while (lineBegin > m_document.data() && lineBegin[-1] != '\n') {
        --lineBegin;
    }
    return base::stringtools::concat(m_file, " line ", line, ", column ", a_at - lineBegin + 1, ", record ",
                                     m_position, ' ', m_recordName);
}

std::string RecordPlace::describeAttribute(std::string_view a_name) const {
    char const* const end = m_document.data() + m_document.size();
    auto const isWhiteSpace = [](char a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\n' || a_c == '\r'; };
    char const* at = m_start + 1;
    while (at < end && !isWhiteSpace(*at) && *at != '>' && *at != '/') {
        ++at;  // the element's name
    }
    while (at < end) {
        while (at < end && isWhiteSpace(*at)) {
            ++at;
        }
        if (at == end || *at == '>' || *at == '/') {
            break;
        }
        char const* const name = at;
        while (at < end && !isWhiteSpace(*at) && *at != '=') {
            ++at;
        }
        if (std::string_view(name, static_cast<std::size_t>(at - name)) == a_name) {
            return describe(name);
        }
        at = std::find(at, end, '=');
        at = std::find_if(at, end, [](char a_c) { return a_c == '"' || a_c == '\''; });
        if (at != end) {
            char const* const close = std::find(at + 1, end, *at);
            at = close == end ? end : close + 1;  // past the value
        }
    }
    return describe(m_start);
}

RecordPlace::Current::Current(RecordPlace const& a_place) : m_before(currentPlace) { currentPlace = &a_place; }

RecordPlace::Current::~Current() { currentPlace = m_before; }

RecordPlace const* RecordPlace::current() { return currentPlace; }

}  // namespace zqAdapter
