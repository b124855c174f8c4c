#pragma once

#include <boost/log/utility/setup/from_settings.hpp>

namespace base {

// Makes the sinks of log.ini's sections with Destination=TextFile, in place
// of the logging library's own factory, with base::TextFileLogBackend: same
// keys, same meaning, but no file is ever waited for. Keys: FileName
// (required), TargetFileName, Append, AutoFlush, AutoNewline (Disabled,
// AlwaysInsert, InsertIfMissing), EnableFinalRotation, RotationSize,
// RotationInterval (seconds) or RotationTimePoint ("[<weekday>|<day of
// month>] HH:MM:SS"), Target with MaxSize, MinFreeSpace, MaxFiles and
// ScanForFiles (All, Matching), and Filter, Format and Asynchronous as for
// every sink. A value that cannot be read raises std::invalid_argument naming
// the key and the value. A record that cannot be written is dropped through
// base::log::dropFailedRecord, also with Asynchronous=true.
class TextFileSinkFactory : public boost::log::sink_factory<char> {
public:
    boost::shared_ptr<boost::log::sinks::sink> create_sink(settings_section const& a_settings) override;
};

}  // namespace base
