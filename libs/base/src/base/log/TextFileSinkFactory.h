#pragma once

#include <functional>
#include <string>
#include <vector>

#include <boost/log/utility/setup/from_settings.hpp>
#include <boost/optional.hpp>
#include <boost/smart_ptr/weak_ptr.hpp>

#include "base/log/TextFileLogBackend.h"

namespace base {

// Makes the sinks of log.ini's sections with Destination=TextFile, in place
// of the logging library's own factory, with base::TextFileLogBackend: same
// keys, same meaning, but no file is ever waited for, and the Target folder's
// collector counts and deletes only the files it stored (ScanForFiles=Matching
// only lets the counter go on after the files there). Keys: FileName
// (required), TargetFileName, Append, AutoFlush, AutoNewline (Disabled,
// AlwaysInsert, InsertIfMissing), EnableFinalRotation, RotationSize,
// RotationInterval (seconds) or RotationTimePoint ("[<weekday>|<day of
// month>] HH:MM:SS"), Target with MaxSize, MinFreeSpace, MaxFiles and
// ScanForFiles (All, Matching), and Filter, Format and Asynchronous as for
// every sink. A value that cannot be read raises std::invalid_argument naming
// the key and the value. A record that cannot be written is dropped through
// base::log::dropFailedRecord, also with Asynchronous=true.
//
// The backends hold their records back until base::log::checkFiles has
// checked their files against the files of the program's run (see
// TextFileLogBackend); the factory keeps what that check needs of each sink
// it made.
class TextFileSinkFactory : public boost::log::sink_factory<char> {
public:
    // A sink made, with its keys as given.
    struct Made {
        std::string name;  // "File" of [Sinks.File] (the key SinkName that log.ini's reading adds)
        std::string fileName;
        boost::optional<std::string> targetFileName;
        boost::optional<std::string> target;
        boost::weak_ptr<boost::log::sinks::sink> sink;
        // Calls the function on the backend under the frontend's lock;
        // false when the sink is gone.
        std::function<bool(std::function<void(TextFileLogBackend&)> const&)> withBackend;
    };

    boost::shared_ptr<boost::log::sinks::sink> create_sink(settings_section const& a_settings) override;

    std::vector<Made> const& getMade() const { return m_made; }

private:
    std::vector<Made> m_made;
};

}  // namespace base
