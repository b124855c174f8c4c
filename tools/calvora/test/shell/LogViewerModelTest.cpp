/*
 * Checks that log records reach the viewer's table model completely, in order and on the model's
 * own thread. Records are written through BASE_LOG from the test thread or from workers, and the
 * model announces them as inserted rows only when events are processed, so each test logs, calls
 * processEvents and then looks at the rows. The fixture records the announced row ranges, which
 * shows gaps, repeats and needless signals that the final row count would hide.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QRegularExpression>
#include <boost/log/core/core.hpp>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>

#include "base/core/Logger.h"
#include "calvora/Logging.h"
#include "calvora/shell/LogViewerModel.h"

using calvora::LogViewerModel;

namespace {

// Gives each test a fresh model whose insertions are recorded from the start. The logging core is
// shared by the whole process, so attributes and filter are set once for the suite and not per
// test.
class CalvoraLogView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // the attributes every record needs, and the built-in filter, without
        // the built-in console output
        boost::log::add_common_attributes();
        // A record without a severity yields an empty value and is rejected before the comparison
        // can read it. Of the levels logged here, warning and error pass, info and debug do not.
        boost::log::core::get()->set_filter([](boost::log::attribute_value_set const& a_values) {
            auto const severity = a_values["Severity"].extract<base::log::Severity>();
            return severity && *severity >= base::log::Severity::warning;
        });
    }

    // The default member initializers run before this body, so the model exists when it is
    // connected. A model that a test creates later is not connected and leaves m_insertions alone.
    CalvoraLogView() {
        QObject::connect(m_model.get(), &QAbstractItemModel::rowsInserted,
                         [this](QModelIndex const& a_parent, int a_first, int a_last) {
                             // An invalid parent means rows at the top level: the model is a flat
                             // table.
                             EXPECT_FALSE(a_parent.isValid());
                             m_insertions.emplace_back(a_first, a_last);
                         });
    }

    QString text(int a_row, int a_column, int a_role = Qt::DisplayRole) const {
        return m_model->data(m_model->index(a_row, a_column), a_role).toString();
    }

    // Every row announced exactly once, in one run from 0.
    void expectContiguousInsertions(int a_nmbRows) const {
        // For the ranges 0..2 and 3..3 with 4 rows, next goes 0, 3, 4. A gap or a repeated row
        // breaks the comparison with first, a missing tail the one after the loop.
        int next = 0;
        for (auto const& [first, last] : m_insertions) {
            EXPECT_EQ(first, next);
            EXPECT_GE(last, first);
            next = last + 1;
        }
        EXPECT_EQ(next, a_nmbRows);
    }

    std::unique_ptr<LogViewerModel> m_model = std::make_unique<LogViewerModel>();
    std::vector<std::pair<int, int>> m_insertions;
};

TEST_F(CalvoraLogView, RowsShowTheFourColumnsOfEachRecord) {
    // The text has letters outside ASCII, so a wrong conversion to QString would show in the
    // message column.
    BASE_LOG(calvora::getLogger(), warning) << "Grüße from the workbench";
    // announced only once the model's thread gets to it
    EXPECT_EQ(m_model->rowCount(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_model->rowCount(), 1);
    EXPECT_EQ(m_model->columnCount(), 4);

    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2}(\.\d+)?$)")
                    .match(text(0, 0))
                    .hasMatch())
        << text(0, 0).toStdString();
    EXPECT_EQ(text(0, 1), "warning");
    EXPECT_EQ(text(0, 2), "calvora");
    EXPECT_EQ(text(0, 3), QString::fromUtf8("Grüße from the workbench"));
    EXPECT_EQ(text(0, 3, Qt::ToolTipRole), text(0, 3));
    // Display and tool tip give the text, while the edit role gives an invalid variant.
    EXPECT_FALSE(m_model->data(m_model->index(0, 3), Qt::EditRole).isValid());

    QStringList headers;
    for (int section = 0; section < 4; ++section) {
        headers << m_model->headerData(section, Qt::Horizontal).toString();
        // The orientation makes no difference: a section has the same title either way.
        EXPECT_EQ(m_model->headerData(section, Qt::Vertical).toString(), headers.back());
    }
    EXPECT_EQ(headers, QStringList({"Timestamp", "Severity", "Channel", "Message"}));
    EXPECT_FALSE(m_model->headerData(4, Qt::Horizontal).isValid());
    EXPECT_FALSE(m_model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    expectContiguousInsertions(1);
}

TEST_F(CalvoraLogView, RecordsArrivingTogetherBecomeOneInsertion) {
    BASE_LOG(calvora::getLogger(), warning) << "one";
    BASE_LOG(calvora::getLogger(), error) << "two";
    BASE_LOG(calvora::getLogger(), warning) << "three";
    QCoreApplication::processEvents();
    ASSERT_EQ(m_insertions.size(), 1u);
    // Three records were waiting when events were processed, so they arrive as the single range
    // 0..2.
    EXPECT_EQ(m_insertions[0], std::make_pair(0, 2));
    EXPECT_EQ(text(1, 1), "error");
    EXPECT_EQ(text(2, 3), "three");
}

TEST_F(CalvoraLogView, FlushWithoutNewRecordsChangesNothing) {
    BASE_LOG(calvora::getLogger(), warning) << "one";
    QCoreApplication::processEvents();
    ASSERT_EQ(m_insertions.size(), 1u);
    // A flush has nothing to deliver here; announcing an empty range would add a second entry to
    // m_insertions.
    boost::log::core::get()->flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_insertions.size(), 1u);
    EXPECT_EQ(m_model->rowCount(), 1);
}

TEST_F(CalvoraLogView, RecordsBelowTheFilterNeverAppear) {
    BASE_LOG(calvora::getLogger(), info) << "progress";
    BASE_LOG(calvora::getLogger(), debug) << "detail";
    QCoreApplication::processEvents();
    EXPECT_EQ(m_model->rowCount(), 0);
    EXPECT_TRUE(m_insertions.empty());
}

TEST_F(CalvoraLogView, RecordsOfWorkerThreadsArriveInOrderAndOnce) {
    constexpr int NMB_THREADS = 4;
    constexpr int NMB_RECORDS = 1000;
    // Tells the main thread how long to keep processing events. A worker counts itself out after
    // its last record, so at 0 all records are logged, though some may still await the model's
    // thread.
    std::atomic<int> nmbRunning{NMB_THREADS};
    std::vector<std::thread> threads;
    for (int t = 0; t < NMB_THREADS; ++t) {
        threads.emplace_back([t, &nmbRunning]() {
            for (int i = 0; i < NMB_RECORDS; ++i) {
                BASE_LOG(calvora::getLogger(), warning) << t << ' ' << i;
            }
            --nmbRunning;
        });
    }
    // the model's thread takes rows while the workers log
    while (nmbRunning > 0) {
        QCoreApplication::processEvents();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Takes the rows that were logged after the last round of the loop above.
    QCoreApplication::processEvents();

    ASSERT_EQ(m_model->rowCount(), NMB_THREADS * NMB_RECORDS);
    expectContiguousInsertions(NMB_THREADS * NMB_RECORDS);
    // Holds the number expected next from each thread. Threads may interleave freely, but within
    // one thread a message such as "2 17" must be followed by "2 18". Setting it from the number
    // just read keeps one mismatch from failing every later row.
    std::vector<int> next(NMB_THREADS, 0);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList const parts = text(row, 3).split(' ');
        ASSERT_EQ(parts.size(), 2);
        int const thread = parts[0].toInt();
        ASSERT_LT(thread, NMB_THREADS);
        EXPECT_EQ(parts[1].toInt(), next[thread]) << "row " << row;
        next[thread] = parts[1].toInt() + 1;
    }
}

TEST_F(CalvoraLogView, LoggingAfterTheModelIsGoneReachesNothing) {
    std::atomic<bool> stop{false};
    // Keeps logging while the model is destroyed, so that the removal meets records in flight. It
    // is joined before the new model is created; otherwise its records would spoil the row count
    // of 1.
    std::thread worker([&stop]() {
        while (!stop) {
            BASE_LOG(calvora::getLogger(), warning) << "still logging";
        }
    });
    BASE_LOG(calvora::getLogger(), warning) << "before";
    m_model.reset();
    BASE_LOG(calvora::getLogger(), warning) << "after";
    stop = true;
    worker.join();
    // the updates posted before the destruction went with the model
    QCoreApplication::processEvents();

    // a new model collects from its own start
    m_model = std::make_unique<LogViewerModel>();
    BASE_LOG(calvora::getLogger(), warning) << "new";
    QCoreApplication::processEvents();
    ASSERT_EQ(m_model->rowCount(), 1);
    EXPECT_EQ(text(0, 3), "new");
}

}  // namespace
