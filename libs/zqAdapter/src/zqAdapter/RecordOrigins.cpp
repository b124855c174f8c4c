/*
 * Keeps the file, position and line of the records per list and turns them into text for messages;
 * entries are found by index, so they must be added in the order of the request's list.
 */
#include "zqAdapter/RecordOrigins.h"

#include "base/core/stringtools.h"

namespace zqAdapter {

// Changes only the names: entries already added stay and are described with the new file.
void RecordOrigins::setFile(RecordList a_list, std::string a_file, std::string a_recordName) {
    ListOrigin& origin = m_lists[index(a_list)];
    origin.file = std::move(a_file);
    origin.recordName = std::move(a_recordName);
}

void RecordOrigins::add(RecordList a_list, std::uint32_t a_position, std::uint32_t a_line) {
    m_lists[index(a_list)].records.emplace_back(a_position, a_line);
}

std::string RecordOrigins::describe(RecordList a_list, std::size_t a_index) const {
    ListOrigin const& origin = m_lists[index(a_list)];
    if (a_index >= origin.records.size()) {
        return std::string();
    }
    return describe(origin.file, origin.records[a_index].second, origin.records[a_index].first, origin.recordName);
}

std::string RecordOrigins::describe(std::string const& a_file, std::uint32_t a_line, std::uint32_t a_position,
                                    std::string const& a_recordName) {
    return base::stringtools::concat(a_file, " line ", a_line, ", record ", a_position, ' ', a_recordName);
}

}  // namespace zqAdapter
