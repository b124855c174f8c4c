#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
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

#include "base/log/FileIdentity.h"
#include "base/log/LogFileCollector.h"
#include "base/log/LogFileDoor.h"
#include "base/log/LogFileNamePattern.h"

namespace base {

// The backend of the text file sinks of log.ini (Destination=TextFile). It
// writes formatted records to files named by a pattern, rotates them by size
// and time, renames a rotated file by a second pattern and hands it to its
// collector (the Target folder), as the library's own text file backend
// does; but it never waits for a file: each file is opened without waiting
// and written only when it is a regular file (a link to one included). A
// name that is a FIFO, a device, a socket or a directory is left as it is.
//
// The settings are read before the program knows the files of its run, so a
// new backend touches no file: it holds the records back (formatted).
// base::log::checkFiles then, under the frontend's lock, either discards it
// (it writes nothing) or makes its first file (makeFirstFile) and releases
// it, after which it writes what it held and every later record. A backend
// never released writes nothing, also when it ends (a program that ends
// before it checks its files); records that would hold more than
// MAX_HELD_SIZE bytes are dropped and counted.
//
// It opens, renames and deletes files only through the door it was given
// (log::LogFileDoor), which judges each file at that moment. At the check a
// name without a counter is opened as it is (emptied unless Append); from
// then on the backend opens only a file it creates (exclusively) or one it
// made itself in this run (known by device and inode), which it continues.
// A name that is taken by another entry or refused by the door, for any
// reason: a counter goes on to the next value; records are dropped only
// when no name can be had (a name without a counter taken or refused, a
// folder refused), and the first time the backend says which and why (a
// line on std::cerr and the notice that its frontend writes as a warning to
// the other sinks). A rotated file never replaces another file: when its new
// name is taken or refused, it gets the first free name of "<new
// name>.<5-digit counter>", in the Target folder too (LogFileCollector,
// which deletes only files it stored); when it cannot be renamed or stored,
// it stays under its name and the next file of that name continues it. A
// file put in the place of the one it wrote is neither renamed nor stored.
//
// consume and flush raise std::runtime_error "Cannot save '<file>': <reason>"
// when a record cannot be written otherwise (no rights, a full disk, a FIFO
// at a rotated file's new name, a folder that is no folder, a file system
// that cannot rename without replacing, whose rotated file stays); the record is
// then dropped (the frontend's exception handler reports it), and the next
// record tries the next name of the pattern (or the same file, once it is
// open). Files are opened, rotated and written on the feeding thread, under
// the frontend's lock.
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
        std::string sinkName;  // "File" of [Sinks.File], for the notice of dropped records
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

    // Makes the first file at the check of the run's files (so that a file
    // the run makes later finds its name taken), through the door of the
    // run's files and the sinks kept before it; records stay held. The
    // reason when no file can be made ("Cannot save '<file>': <reason>", or
    // the door's), the sink is then left out; an empty text when it is made.
    std::string makeFirstFile(log::LogFileDoor const& a_door);
    // Writes the records held back (one that cannot be written is dropped
    // through base::log::dropFailedRecord), then every record as it comes;
    // every later file goes through the door (null: one that knows no file
    // of a run).
    void release(std::shared_ptr<log::LogFileDoor const> a_door);
    // Drops the records held back and every later one: no file is touched.
    void discard();
    bool isHeld() const { return m_state == State::held; }
    // The records dropped while held, beyond MAX_HELD_SIZE bytes.
    std::size_t getNmbDropped() const { return m_nmbDropped; }

    // The notice that the sink drops its records (its line is on std::cerr
    // already), once, for its frontend to write to the other sinks once it
    // has let go of the backend; hasNotice is read without the lock.
    bool hasNotice() const { return m_hasNotice.load(); }
    std::string takeNotice();

    static constexpr std::size_t MAX_HELD_SIZE = 8u << 20;

private:
    // Closes the file, renames it by the target pattern and hands it to the
    // collector; the next record opens the next file. Nothing without a file.
    void rotateFile();
    void write(string_type const& a_message);
    // Opens the next file of the pattern through the door (see the class);
    // false with the reason when the record is to be dropped. Raises as
    // log::raiseCannotSave when the file cannot be opened otherwise.
    bool openNextFile(log::LogFileDoor const& a_door, bool a_atTheCheck, std::string& a_refusal);
    // Notes the file open, under a name without a counter, as the sink's own.
    void noteOwnFile(boost::filesystem::path const& a_file);
    void tellDropped(std::string const& a_reason);
    void writeBuffer();
    void closeFile();

    enum class State { held, released, discarded };
    using Identity = log::FileIdentity;

    Settings m_settings;
    LogFileNamePattern m_fileName;
    boost::optional<LogFileNamePattern> m_targetFileName;
    std::shared_ptr<log::LogFileDoor const> m_door;
    unsigned m_counter = 0;      // of the next file opened
    unsigned m_fileCounter = 0;  // of the file open
    int m_descriptor = -1;
    boost::filesystem::path m_currentFile;
    Identity m_currentIdentity;
    // The files this backend made that are under a name without a counter,
    // which it may open again (a rotated file that stayed under its name).
    std::map<boost::filesystem::path, Identity> m_ownFiles;
    std::size_t m_nmbOwnFilesChecked = 0;  // how many were there when the stale ones were last forgotten
    std::uintmax_t m_nmbWritten = 0;  // bytes in the file, buffered ones included
    std::uintmax_t m_nmbRecords = 0;  // records written or dropped since the release
    std::string m_buffer;
    State m_state = State::held;
    std::vector<std::string> m_held;
    std::size_t m_heldSize = 0;
    std::size_t m_nmbDropped = 0;
    bool m_dropTold = false;
    std::string m_notice;
    std::atomic<bool> m_hasNotice{false};
};

}  // namespace base
