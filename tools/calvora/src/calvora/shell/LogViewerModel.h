#pragma once

#include <atomic>

#include <QAbstractTableModel>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/smart_ptr/shared_ptr.hpp>

#include "base/log/AccumulatingLogBackend.h"

namespace calvora {

// The log table: a sink in the logging core collects every record of the
// process, on whichever thread logs it; the model shows the records as rows
// (time stamp, severity, channel, message) in their order of arrival. Rows
// are announced and read on the model's thread only.
class LogViewerModel : public QAbstractTableModel, public base::AccumulatingLogBackend::FlushNotifier {
    Q_OBJECT

public:
    // Adds the sink to the logging core.
    explicit LogViewerModel(QObject* a_parent = nullptr);
    // Takes the sink out of the core; records logged later reach nothing.
    ~LogViewerModel() override;

    int rowCount(QModelIndex const& a_parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& a_parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& a_index, int a_role = Qt::DisplayRole) const override;
    QVariant headerData(int a_section, Qt::Orientation a_orientation, int a_role = Qt::DisplayRole) const override;

    // Called on the logging thread under the sink's lock: only posts the
    // update to the model's thread.
    void notify() override;

private:
    using Sink = boost::log::sinks::synchronous_sink<base::AccumulatingLogBackend>;

    // Runs the update that notify() posted.
    void customEvent(QEvent* a_event) override;
    // Announces the rows collected since the last update.
    void takeNewRows();

    boost::shared_ptr<base::AccumulatingLogBackend> m_backend;
    boost::shared_ptr<Sink> m_sink;
    int m_nmbRows = 0;
    // the update event that notify() posts next, made on the model's thread;
    // null while an update is posted and has not yet started
    std::atomic<QEvent*> m_nextUpdate;
};

}  // namespace calvora
