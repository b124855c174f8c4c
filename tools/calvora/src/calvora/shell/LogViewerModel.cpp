#include "calvora/shell/LogViewerModel.h"

#include <sstream>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <boost/date_time/posix_time/posix_time_io.hpp>
#include <boost/date_time/posix_time/time_formatters.hpp>
#include <boost/log/core/core.hpp>
#include <boost/make_shared.hpp>

#include "base/core/AssertionChecker.h"

namespace calvora {

namespace {

constexpr int NMB_COLUMNS = 4;

QEvent::Type updateEventType() {
    static QEvent::Type const type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

std::string getText(base::AccumulatingLogBackend::Entry const& a_entry, int a_column) {
    switch (a_column) {
        case 0:
            return boost::posix_time::to_simple_string(a_entry.timestamp);
        case 1: {
            std::ostringstream text;
            text << a_entry.severity;
            return text.str();
        }
        case 2:
            return a_entry.channel;
        default:
            return a_entry.message;
    }
}

}  // namespace

LogViewerModel::LogViewerModel(QObject* a_parent)
    : QAbstractTableModel(a_parent),
      m_backend(boost::make_shared<base::AccumulatingLogBackend>(this)),
      m_sink(boost::make_shared<Sink>(m_backend)),
      m_nextUpdate(new QEvent(updateEventType())) {
    boost::log::core::get()->add_sink(m_sink);
    m_nmbRows = static_cast<int>(m_sink->locked_backend()->getEntries().size());
}

LogViewerModel::~LogViewerModel() {
    boost::log::core::get()->remove_sink(m_sink);
    // A record that passed the core before the removal may still reach the
    // backend; under the lock no record is being consumed, and later ones
    // find no notifier.
    m_sink->locked_backend()->setFlushNotifier(nullptr);
    delete m_nextUpdate.exchange(nullptr);
}

int LogViewerModel::rowCount(QModelIndex const& /*a_parent*/) const { return m_nmbRows; }

int LogViewerModel::columnCount(QModelIndex const& /*a_parent*/) const { return NMB_COLUMNS; }

QVariant LogViewerModel::data(QModelIndex const& a_index, int a_role) const {
    if (a_role != Qt::DisplayRole && a_role != Qt::ToolTipRole) {
        return QVariant();
    }
    int const column = a_index.column();
    if (column < 0 || column >= NMB_COLUMNS) {
        BASE_ASSERT(false);
        return QVariant();
    }
    int const row = a_index.row();
    if (row < 0 || row >= m_nmbRows) {
        return QVariant();
    }
    std::string text;
    {
        // nothing may log while the lock is held: the record would wait for it
        auto const backend = m_sink->locked_backend();
        text = getText(backend->getEntries()[static_cast<std::size_t>(row)], column);
    }
    return QString::fromStdString(text);
}

QVariant LogViewerModel::headerData(int a_section, Qt::Orientation /*a_orientation*/, int a_role) const {
    if (a_role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (a_section) {
        case 0:
            return QString("Timestamp");
        case 1:
            return QString("Severity");
        case 2:
            return QString("Channel");
        case 3:
            return QString("Message");
        default:
            BASE_ASSERT(false);
            return QVariant();
    }
}

void LogViewerModel::notify() {
    // The event is made, read and deleted on the model's thread; this thread
    // only passes it to Qt's event queue.
    if (QEvent* const update = m_nextUpdate.exchange(nullptr)) {
        QCoreApplication::postEvent(this, update);
    }
}

void LogViewerModel::customEvent(QEvent* a_event) {
    if (a_event->type() == updateEventType()) {
        takeNewRows();
    } else {
        QAbstractTableModel::customEvent(a_event);
    }
}

void LogViewerModel::takeNewRows() {
    // records arriving from now on post a new update
    m_nextUpdate = new QEvent(updateEventType());
    int const nmbEntries = static_cast<int>(m_sink->locked_backend()->getEntries().size());
    if (nmbEntries == m_nmbRows) {
        return;
    }
    beginInsertRows(QModelIndex(), m_nmbRows, nmbEntries - 1);
    m_nmbRows = nmbEntries;
    endInsertRows();
}

}  // namespace calvora
