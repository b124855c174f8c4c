#include "base/log/TextFileSinkFactory.h"

#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/log/sinks/async_frontend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include "base/core/Logger.h"
#include "base/core/stringtools.h"
#include "base/log/LogFileCollector.h"
#include "base/log/TextFileLogBackend.h"
#include "base/log/logSinkSettings.h"

namespace base {

namespace {

namespace sinks = boost::log::sinks;

using logSinkSettings::readAutoNewline;
using logSinkSettings::readFlag;
using logSinkSettings::refuse;
using logSinkSettings::Section;
using logSinkSettings::valueOf;

// A whole number from 0 up to a_maximum, decimal digits only.
boost::optional<std::uintmax_t> readNumber(Section const& a_settings, char const* a_key,
                                           std::uintmax_t a_maximum = std::numeric_limits<std::uintmax_t>::max()) {
    boost::optional<std::string> const value = valueOf(a_settings, a_key);
    if (!value) {
        return boost::none;
    }
    std::optional<std::uint64_t> const number = stringtools::readDecimal(*value, a_maximum);
    if (!number) {
        refuse(a_key, "a whole number from 0 to " + std::to_string(a_maximum), *value);
    }
    return *number;
}

// Two digits within 0 and a_maximum.
bool readTwoDigits(std::string const& a_text, std::size_t a_position, unsigned a_maximum, unsigned char& a_value) {
    if (a_position + 2 > a_text.size() || a_text[a_position] < '0' || a_text[a_position] > '9' ||
        a_text[a_position + 1] < '0' || a_text[a_position + 1] > '9') {
        return false;
    }
    unsigned const value = static_cast<unsigned>(a_text[a_position] - '0') * 10 +
                           static_cast<unsigned>(a_text[a_position + 1] - '0');
    a_value = static_cast<unsigned char>(value);
    return value <= a_maximum;
}

// "HH:MM:SS" every day, "<weekday> HH:MM:SS" every week (a weekday's English
// name, whole or its first three letters), "<day> HH:MM:SS" every month (day
// 1 to 31), all in local time.
std::function<bool()> readTimePoint(std::string const& a_value) {
    char const* const key = "RotationTimePoint";
    std::string const expected = "\"[<weekday>|<day of month>] HH:MM:SS\"";
    std::istringstream words(a_value);
    std::vector<std::string> parts;
    for (std::string word; words >> word;) {
        parts.push_back(word);
    }
    unsigned char hour = 0;
    unsigned char minute = 0;
    unsigned char second = 0;
    std::string const& time = parts.empty() ? a_value : parts.back();
    if (parts.empty() || parts.size() > 2 || time.size() != 8 || time[2] != ':' || time[5] != ':' ||
        !readTwoDigits(time, 0, 23, hour) || !readTwoDigits(time, 3, 59, minute) ||
        !readTwoDigits(time, 6, 59, second)) {
        refuse(key, expected, a_value);
    }
    if (parts.size() == 1) {
        return sinks::file::rotation_at_time_point(hour, minute, second);
    }
    std::string const day = boost::algorithm::to_lower_copy(parts.front());
    static char const* const weekdays[] = {"sunday",   "monday", "tuesday", "wednesday",
                                           "thursday", "friday", "saturday"};
    for (int k = 0; k < 7; ++k) {
        std::string const name = weekdays[k];
        if (day == name || day == name.substr(0, 3)) {
            return sinks::file::rotation_at_time_point(static_cast<boost::date_time::weekdays>(k), hour, minute,
                                                       second);
        }
    }
    if (day.size() <= 2 && day.find_first_not_of("0123456789") == std::string::npos) {
        int const dayOfMonth = std::stoi(day);
        if (dayOfMonth >= 1 && dayOfMonth <= 31) {
            boost::gregorian::greg_day const monthDay(static_cast<unsigned short>(dayOfMonth));
            return sinks::file::rotation_at_time_point(monthDay, hour, minute, second);
        }
    }
    refuse(key, expected, a_value);
}

sinks::file::scan_method readScan(Section const& a_settings) {
    boost::optional<std::string> const value = valueOf(a_settings, "ScanForFiles");
    if (!value) {
        return sinks::file::no_scan;
    }
    if (boost::algorithm::iequals(*value, "All")) {
        return sinks::file::scan_all;
    }
    if (boost::algorithm::iequals(*value, "Matching")) {
        return sinks::file::scan_matching;
    }
    refuse("ScanForFiles", "All or Matching", *value);
}

// Formats a record that an asynchronous sink's feeding thread took from the
// sink's queue. A function of its own, never inlined, so that the
// ThreadSanitizer suppressions can name it: the queue is the logging
// library's, which is not instrumented, so the sanitizer does not see that
// the record was written before it was queued.
__attribute__((noinline)) void formatRecordTakenFromTheQueue(boost::log::formatter const& a_formatter,
                                                             boost::log::record_view const& a_record,
                                                             boost::log::formatting_ostream& a_stream) {
    a_formatter(a_record, a_stream);
}

// The frontend of a text file sink, which writes the backend's notice that
// it drops its records as a warning to the other sinks once it has let go
// of the backend (a record made while it holds its backend's lock would
// reach it again), after the record that the backend dropped or, for an
// asynchronous sink, which drops on its own thread, after the next record.
// Never while the logging core is flushed: the core then holds its lock,
// which a record takes too.
template <typename Frontend>
class NoticingFrontend : public Frontend {
public:
    explicit NoticingFrontend(boost::shared_ptr<TextFileLogBackend> const& a_backend)
        : Frontend(a_backend), m_backend(a_backend) {}

    void consume(boost::log::record_view const& a_record) override {
        Frontend::consume(a_record);
        tellNotice();
    }
    bool try_consume(boost::log::record_view const& a_record) override {
        bool const consumed = Frontend::try_consume(a_record);
        tellNotice();
        return consumed;
    }
private:
    void tellNotice() {
        if (!m_backend->hasNotice()) {
            return;
        }
        std::string const notice = this->locked_backend()->takeNotice();
        if (!notice.empty()) {
            log::writeReportWarning(getLogger(), notice);
        }
    }

    boost::shared_ptr<TextFileLogBackend> m_backend;
};

template <typename Frontend>
boost::shared_ptr<sinks::sink> makeSink(boost::shared_ptr<TextFileLogBackend> const& a_backend,
                                        boost::log::filter const& a_filter, boost::log::formatter const& a_formatter,
                                        TextFileSinkFactory::Made& a_made) {
    auto const sink = boost::make_shared<NoticingFrontend<Frontend>>(a_backend);
    sink->set_filter(a_filter);
    sink->set_formatter(a_formatter);
    sink->set_exception_handler(&log::dropFailedRecord);
    a_made.sink = sink;
    a_made.withBackend = [weak = boost::weak_ptr<NoticingFrontend<Frontend>>(sink)](
                             std::function<void(TextFileLogBackend&)> const& a_function) {
        boost::shared_ptr<NoticingFrontend<Frontend>> const frontend = weak.lock();
        if (!frontend) {
            return false;
        }
        a_function(*frontend->locked_backend());
        return true;
    };
    return sink;
}

}  // namespace

boost::shared_ptr<sinks::sink> TextFileSinkFactory::create_sink(settings_section const& a_settings) {
    // Everything is read before the backend touches any file. Without a
    // filter every record passes; without a format the message is written.
    boost::log::filter const filter = logSinkSettings::readFilter(a_settings);
    boost::log::formatter const formatter = logSinkSettings::readFormat(a_settings);
    bool const asynchronous = readFlag(a_settings, "Asynchronous", false);

    TextFileLogBackend::Settings settings;
    boost::optional<std::string> const fileName = valueOf(a_settings, "FileName");
    if (!fileName) {
        throw std::invalid_argument("a TextFile sink needs a FileName");
    }
    settings.fileName = *fileName;
    if (boost::optional<std::string> const target = valueOf(a_settings, "TargetFileName")) {
        settings.targetFileName = boost::filesystem::path(*target);
    }
    settings.append = readFlag(a_settings, "Append", false);
    settings.autoFlush = readFlag(a_settings, "AutoFlush", false);
    settings.finalRotation = readFlag(a_settings, "EnableFinalRotation", true);
    settings.autoNewline = readAutoNewline(a_settings);
    if (boost::optional<std::uintmax_t> const size = readNumber(a_settings, "RotationSize")) {
        settings.rotationSize = *size;
    }
    boost::optional<std::uintmax_t> const interval = readNumber(a_settings, "RotationInterval", INT_MAX);
    boost::optional<std::string> const timePoint = valueOf(a_settings, "RotationTimePoint");
    if (interval && timePoint) {
        throw std::invalid_argument("RotationInterval and RotationTimePoint exclude each other");
    }
    if (interval) {
        if (*interval == 0) {
            refuse("RotationInterval", "at least 1 second", "0");
        }
        settings.timeBasedRotation =
            sinks::file::rotation_at_time_interval(boost::posix_time::seconds(static_cast<long>(*interval)));
    } else if (timePoint) {
        settings.timeBasedRotation = readTimePoint(*timePoint);
    }
    boost::optional<std::uintmax_t> const maxSize = readNumber(a_settings, "MaxSize");
    boost::optional<std::uintmax_t> const minFreeSpace = readNumber(a_settings, "MinFreeSpace");
    boost::optional<std::uintmax_t> const maxFiles = readNumber(a_settings, "MaxFiles");
    sinks::file::scan_method const scan = readScan(a_settings);
    if (boost::optional<std::string> const target = valueOf(a_settings, "Target")) {
        // Rotated files move into the folder (made when absent); the oldest
        // of them are deleted beyond the limits.
        LogFileCollector::Limits limits;
        limits.maxSize = maxSize.value_or(limits.maxSize);
        limits.minFreeSpace = minFreeSpace.value_or(limits.minFreeSpace);
        limits.maxFiles = maxFiles.value_or(limits.maxFiles);
        settings.collector = std::make_shared<LogFileCollector>(*target, limits);
        settings.scan = scan;
    }

    Made made;
    made.name = valueOf(a_settings, "SinkName").value_or("");
    settings.sinkName = made.name;
    made.fileName = *fileName;
    made.targetFileName = valueOf(a_settings, "TargetFileName");
    made.target = valueOf(a_settings, "Target");
    auto const backend = boost::make_shared<TextFileLogBackend>(std::move(settings));
    boost::shared_ptr<sinks::sink> sink;
    if (asynchronous) {
        boost::log::formatter const queued = [formatter](boost::log::record_view const& a_record,
                                                         boost::log::formatting_ostream& a_stream) {
            formatRecordTakenFromTheQueue(formatter, a_record, a_stream);
        };
        sink = makeSink<sinks::asynchronous_sink<TextFileLogBackend>>(backend, filter, queued, made);
    } else {
        sink = makeSink<sinks::synchronous_sink<TextFileLogBackend>>(backend, filter, formatter, made);
    }
    m_made.push_back(std::move(made));
    return sink;
}

}  // namespace base
