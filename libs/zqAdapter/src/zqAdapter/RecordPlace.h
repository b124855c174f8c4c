#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text/CountedWarning.h"

namespace base {
class XmlCuts;
}

namespace zqAdapter {

// Where in a list file the record being read stands: the file, the line of
// its element, its position among the file's record elements and the
// element's name. The reader makes it current while the record is built from
// its tree, so that the warnings about the record's values name their place;
// it counts them per file (warningOf).
class RecordPlace {
public:
    // The records of a list file (the text kept of it, with its cuts);
    // a_file as messages show it. The texts and cuts must outlive this.
    RecordPlace(std::string_view a_document, std::string const& a_file, char const* a_recordName,
                base::XmlCuts const* a_cuts = nullptr);
    // Tells the counts of the warnings, in the order of their first records.
    ~RecordPlace();
    RecordPlace(RecordPlace const&) = delete;
    RecordPlace& operator=(RecordPlace const&) = delete;

    // The record element whose start tag begins at a_start on a_line and
    // a_column, at a_position among the record elements (from 1), is read
    // from now on.
    void setRecord(char const* a_start, std::uint32_t a_line, std::size_t a_column, std::uint32_t a_position);

    // `"<file>" line <L>, column <C>, record <N> <element>` for a position
    // inside the record element: counted on from the record's start, or
    // from the position asked for before when it lies after it, so that a
    // record's places cost the bytes between them, however long its line.
    std::string describe(char const* a_at) const;
    // The same for where the record's attribute of that name begins (found
    // in the start tag, which the scanner has taken as well-formed); its
    // start tag when it has none.
    std::string describeAttribute(std::string_view a_name) const;

    // Where the record's start tag begins, and its line.
    char const* start() const { return m_start; }
    std::uint32_t line() const { return m_line; }

    // The warning about one fault (as "Empty value") of the attribute of
    // that name in the file's records, counted by records
    // (base::CountedWarning) of the kind "attribute <name>: <fault>"; made at
    // its first record.
    base::CountedWarning& warningOf(std::string_view a_attribute, std::string_view a_fault) const;

    // Makes the place current on this thread while it lives.
    class Current {
    public:
        explicit Current(RecordPlace const& a_place);
        ~Current();
        Current(Current const&) = delete;
        Current& operator=(Current const&) = delete;

    private:
        RecordPlace const* m_before;
    };

    // The place made current on this thread; none outside the reader.
    static RecordPlace const* current();

private:
    struct AttributeWarning {
        std::string attribute;
        std::string fault;
        std::unique_ptr<base::CountedWarning> warning;
    };

    std::string_view m_document;
    base::XmlCuts const* m_cuts;
    std::string const& m_file;
    char const* m_recordName;
    char const* m_start = nullptr;
    std::uint32_t m_line = 0;
    std::size_t m_column = 0;
    std::uint32_t m_position = 0;
    // The place asked for last: its offset, line and column.
    mutable std::size_t m_placedOffset = 0;
    mutable std::pair<std::size_t, std::size_t> m_placed;
    mutable std::vector<AttributeWarning> m_warnings;
};

}  // namespace zqAdapter
