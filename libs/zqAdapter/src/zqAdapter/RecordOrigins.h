#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zqAdapter {

// The record lists of a request, in the order of its members.
enum class RecordList {
    changeoverTimes,
    controlRuns,
    lots,
    lotsUnderTimeConstraint,
    processabilities,
    timeConstraints,
    productionTargets,
    routes,
    tools,
    toolStates,
    transportTimes
};

// Where the records of a request were read: per list the file and the record
// element name, per record its position among the file's record elements and
// its line. Records built otherwise have no origin.
class RecordOrigins {
public:
    // The list's records come from this file (its name as messages show it,
    // in double quotes) from now on.
    void setFile(RecordList a_list, std::string a_file, std::string a_recordName);
    // The next record of the list: its position (from 1) and line.
    void add(RecordList a_list, std::uint32_t a_position, std::uint32_t a_line);
    void removeLast(RecordList a_list) { m_lists[index(a_list)].records.pop_back(); }
    std::uint32_t getPosition(RecordList a_list, std::size_t a_index) const {
        return m_lists[index(a_list)].records[a_index].first;
    }
    std::uint32_t getLine(RecordList a_list, std::size_t a_index) const {
        return m_lists[index(a_list)].records[a_index].second;
    }
    // The line of the record at the index of its list; 0 when it has no origin.
    std::uint32_t lineOf(RecordList a_list, std::size_t a_index) const {
        auto const& records = m_lists[index(a_list)].records;
        return a_index < records.size() ? records[a_index].second : 0;
    }

    // `"<file>" line <line>, record <position> <record element>` for the
    // record at the index of its list; empty when it has no origin.
    std::string describe(RecordList a_list, std::size_t a_index) const;
    static std::string describe(std::string const& a_file, std::uint32_t a_line, std::uint32_t a_position,
                                std::string const& a_recordName);
    // The file the list was read from; empty when none.
    std::string const& getFile(RecordList a_list) const { return m_lists[index(a_list)].file; }

private:
    struct ListOrigin {
        std::string file;
        std::string recordName;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> records;  // position, line
    };

    static std::size_t index(RecordList a_list) { return static_cast<std::size_t>(a_list); }

    std::array<ListOrigin, 11> m_lists;
};

}  // namespace zqAdapter
