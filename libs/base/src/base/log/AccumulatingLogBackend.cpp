/*
 * Copies four attributes of each log record into an entry in memory and notifies an observer, if
 * there is one. Entries pile up until clear is called. The observer is not owned, so it must stay
 * alive while it is set here.
 */
#include "base/log/AccumulatingLogBackend.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/utility/value_ref.hpp>

namespace base {

AccumulatingLogBackend::AccumulatingLogBackend(FlushNotifier* a_flushNotifier) : m_flushNotifier(a_flushNotifier) {}

void AccumulatingLogBackend::consume(boost::log::record_view const& a_record) {
    Entry entry;
    entry.timestamp = boost::log::extract_or_throw<boost::posix_time::ptime>("TimeStamp", a_record);
    entry.severity = boost::log::extract_or_throw<log::Severity>("Severity", a_record);
    entry.channel = boost::log::extract_or_throw<std::string>("Channel", a_record);
    entry.message = boost::log::extract_or_throw<std::string>("Message", a_record);
    // Stored only when complete: an attribute missing above throws before the entries or the
    // observer are touched.
    m_entries.push_back(std::move(entry));
    if (m_flushNotifier != nullptr) {
        m_flushNotifier->notify();
    }
}

void AccumulatingLogBackend::flush() {
    if (m_flushNotifier != nullptr) {
        m_flushNotifier->notify();
    }
}

void AccumulatingLogBackend::clear() { m_entries.clear(); }

void AccumulatingLogBackend::setFlushNotifier(FlushNotifier* a_flushNotifier) { m_flushNotifier = a_flushNotifier; }

// This refers to the live vector, so a later consume or clear can invalidate references to its
// elements.
std::vector<AccumulatingLogBackend::Entry> const& AccumulatingLogBackend::getEntries() const { return m_entries; }

}  // namespace base
