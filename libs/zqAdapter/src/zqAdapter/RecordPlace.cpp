/*
 * Works out the line and column of a spot in a list file's text on demand, and keeps the counted
 * warnings about its records' attributes. setRecord fixes the start of the record, describe counts
 * on from there or from the last place, and describeAttribute first finds the attribute in the
 * start tag. Current sets a thread-local pointer, through which code building a record reaches its
 * place without being passed it.
 */
#include "zqAdapter/RecordPlace.h"

#include <algorithm>

#include "base/core/stringtools.h"
#include "base/xml/XmlCuts.h"
#include "zqAdapter/Logging.h"

namespace zqAdapter {

namespace {

// One pointer per thread, so files read at the same time on several threads do not mix up their
// places.
thread_local RecordPlace const* currentPlace = nullptr;

}  // namespace

RecordPlace::RecordPlace(std::string_view a_document, std::string const& a_file, char const* a_recordName,
                         base::XmlCuts const* a_cuts)
    : m_document(a_document), m_cuts(a_cuts), m_file(a_file), m_recordName(a_recordName) {}

RecordPlace::~RecordPlace() {
    // An exception leaving a destructor would end the program.
    try {
        for (AttributeWarning const& entry : m_warnings) {
            entry.warning->tell();
        }
    } catch (...) {
        // A warning that cannot be logged is lost, not a second failure.
    }
}

base::CountedWarning& RecordPlace::warningOf(std::string_view a_attribute, std::string_view a_fault) const {
    for (AttributeWarning const& entry : m_warnings) {
        if (entry.attribute == a_attribute && entry.fault == a_fault) {
            return *entry.warning;
        }
    }
    std::string kind = base::stringtools::concat("attribute ", a_attribute, ": ", a_fault);
    // Each counter is allocated on its own, so references handed out earlier stay valid when the
    // vector grows.
    m_warnings.push_back(AttributeWarning{std::string(a_attribute), std::string(a_fault),
                                          std::make_unique<base::CountedWarning>(
                                              getLogger(), m_file, std::move(kind),
                                              base::CountedWarning::Unit::records)});
    return *m_warnings.back().warning;
}

void RecordPlace::setRecord(char const* a_start, std::uint32_t a_line, std::size_t a_column,
                            std::uint32_t a_position) {
    m_start = a_start;
    m_line = a_line;
    m_column = a_column;
    m_position = a_position;
    m_placedOffset = static_cast<std::size_t>(m_start - m_document.data());
    m_placed = {m_line, m_column};
}

std::string RecordPlace::describe(char const* a_at) const {
    static base::XmlCuts const none;
    base::XmlCuts const& cuts = m_cuts != nullptr ? *m_cuts : none;
    auto const at = static_cast<std::size_t>(a_at - m_document.data());
    // Places are counted only forwards. After offset 50, offset 80 costs 30 more bytes, while
    // offset 20 starts again at the record's start; a_at must therefore not lie before that start.
    if (at < m_placedOffset) {
        m_placedOffset = static_cast<std::size_t>(m_start - m_document.data());
        m_placed = {m_line, m_column};
    }
    m_placed = cuts.placeAfter(m_document, m_placedOffset, m_placed, at);
    m_placedOffset = at;
    return base::stringtools::concat(m_file, " line ", m_placed.first, ", column ", m_placed.second, ", record ",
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
        // The value is skipped as a whole, up to the same quote character that opened it, so a '>'
        // or a text like an attribute inside it is not misread.
        at = std::find(at, end, '=');
        at = std::find_if(at, end, [](char a_c) { return a_c == '"' || a_c == '\''; });
        if (at != end) {
            char const* const close = std::find(at + 1, end, *at);
            at = close == end ? end : close + 1;  // past the value
        }
    }
    return describe(m_start);
}

// Remembers the place that was current, so that nested objects restore it when they end in reverse
// order.
RecordPlace::Current::Current(RecordPlace const& a_place) : m_before(currentPlace) { currentPlace = &a_place; }

RecordPlace::Current::~Current() { currentPlace = m_before; }

RecordPlace const* RecordPlace::current() { return currentPlace; }

}  // namespace zqAdapter
