/*
 * Forwards a sink's keys to LogFileDoor, which registers and compares them, and builds the entry
 * name that marks a sink's files.
 */
#include "base/log/LogSinkFiles.h"

#include "base/log/LogFileDoor.h"

namespace base::log {

std::string LogSinkFiles::entryName(std::string const& a_sinkName) { return ENTRY_PREFIX + a_sinkName + "]"; }

void LogSinkFiles::addTo(LogFileDoor& a_door, std::string const& a_sinkName) const {
    a_door.addSink(a_sinkName, *this);
}

std::string LogSinkFiles::findConflict(LogFileDoor const& a_door) const { return a_door.findConflict(*this); }

}  // namespace base::log
