#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/log/sinks/auto_newline_mode.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/frontend_requirements.hpp>
#include <boost/log/sinks/text_file_backend.hpp>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>

#include "base/LogFileCollector.h"
#include "base/LogFileNamePattern.h"

namespace base {

// The backend of the text file sinks of log.ini (Destination=TextFile). It
// writes formatted records to files named by a pattern, rotates them by size
// and time, renames a rotated file by a second pattern and hands it to its
// collector (the Target folder), as the library's own text file backend
// does; but it never waits for a file: each file is opened without waiting
// and written only when it is a regular file (a link to one included). A
// name that is a FIFO, a device, a socket or a directory is left as it is.
//
// consume and flush raise std::runtime_error "Cannot save '<file>': <reason>"
// when a record cannot be written; the record is then dropped (the frontend's
// exception handler reports it), and the next record tries the next name of
// the pattern (or the same file, once it is open). A rotated file that stays
// under its name (no new name or folder for it, or one that cannot be used:
// that failure is raised after the record is written) is continued by the
// next file of that name, never emptied. A rotated file never replaces
// another file: when its new name is taken, it gets the first free name of
// "<new name>.<5-digit counter>", in the Target folder too (LogFileCollector,
// which deletes only files it stored). Files are opened, rotated and written
// on the feeding thread, under the frontend's lock.
//
// The settings are read before the program knows the files of its run, so a
// new backend touches no file: it holds the records back (formatted) until
// release(), after which it makes its file and writes them and every later
// record as above, or discard(), after which it writes nothing.
// base::log::checkFiles calls one or the other under the frontend's lock. A
// backend never released writes nothing, also when it ends (a program that
// ends before it checks its files); records that would hold more than
// MAX_HELD_SIZE bytes are dropped and counted.
class TextFileLogBackend
    : public boost::log::sinks::basic_formatted_sink_backend<
          char, boost::log::sinks::combine_requirements<boost::log::sinks::synchronized_feeding,
                                                        boost::log::sinks::flushing>::type> {
public:
    struct Settings {
        boost::filesystem::path fileName;                 // pattern of the files written
        boost::optional<boost::filesystem::path> targetFileName;  // pattern of a rotated file's new name
        bool append = false;                              // else an existing file is emptied
        std::uintmax_t rotationSize = std::numeric_limits<std::uintmax_t>::max();  // bytes
        std::function<bool()> timeBasedRotation;          // empty: none
        bool autoFlush = false;
        bool finalRotation = true;                        // rotate the file at the end
        boost::log::sinks::auto_newline_mode autoNewline = boost::log::sinks::insert_if_missing;
        std::shared_ptr<LogFileCollector> collector;      // the Target folder; null: files stay
        // scan_matching: the counter goes on after the files in the Target folder.
        boost::log::sinks::file::scan_method scan = boost::log::sinks::file::no_scan;
    };

    // Raises std::exception when a pattern cannot be used.
    explicit TextFileLogBackend(Settings a_settings);
    // Writes what is buffered and, with final rotation, rotates the file;
    // failures are ignored.
    ~TextFileLogBackend();
    TextFileLogBackend(TextFileLogBackend const&) = delete;
    TextFileLogBackend& operator=(TextFileLogBackend const&) = delete;

    void consume(boost::log::record_view const& a_record, string_type const& a_message);
    // Writes what is buffered; records held back stay held.
    void flush();

    // Makes the file (so that a file the run makes later sees its name
    // taken), writes the records held back (one that cannot be written is
    // dropped through base::log::dropFailedRecord), then every record as it
    // comes. Raises std::runtime_error "Cannot save '<file>': <reason>" when
    // the file cannot be made; the records are written as they come all the
    // same, each trying again.
    void release();
    // Drops the records held back and every later one: no file is touched.
    void discard();
    bool isHeld() const { return m_state == State::held; }
    // The records dropped while held, beyond MAX_HELD_SIZE bytes.
    std::size_t getNmbDropped() const { return m_nmbDropped; }

    static constexpr std::size_t MAX_HELD_SIZE = 8u << 20;

private:
    // Closes the file, renames it by the target pattern and hands it to the
    // collector; the next record opens the next file. Nothing without a file.
    void rotateFile();
    void write(string_type const& a_message);
    void openNextFile();
    void writeBuffer();
    void closeFile();

    enum class State { held, released, discarded };

    Settings m_settings;
    LogFileNamePattern m_fileName;
    boost::optional<LogFileNamePattern> m_targetFileName;
    unsigned m_counter = 0;      // of the next file opened
    unsigned m_fileCounter = 0;  // of the file open
    int m_descriptor = -1;
    boost::filesystem::path m_currentFile;
    boost::filesystem::path m_keptFile;  // where the last rotated file is: the next file of that name continues it
    std::uintmax_t m_nmbWritten = 0;  // bytes in the file, buffered ones included
    std::string m_buffer;
    State m_state = State::held;
    std::vector<std::string> m_held;
    std::size_t m_heldSize = 0;
    std::size_t m_nmbDropped = 0;
};

}  // namespace base
