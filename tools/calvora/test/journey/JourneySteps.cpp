/*
 * Looks things up in a MainWindow and checks them for the journeys. Widgets and actions are found
 * by name, request values by their path in the model, and the checks compare what the widgets show
 * with what the window holds. A failed ASSERT leaves only the function it stands in, so the
 * calling journey runs on.
 */
#include "JourneySteps.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QMenu>
#include <QSlider>
#include <QTreeView>

#include "JourneySupport.h"
#include "base/archive/persistence.h"
#include "cute/DecorableView.h"
#include "scheduler/model/Response.h"

namespace calvora::test {

using scheduler::Request;
using scheduler::ResponseType;

QTreeView& explorerView(MainWindow& a_window) { return *child<QTreeView>(a_window, "treeViewExplorer"); }

QModelIndex requestValue(MainWindow& a_window, std::vector<std::string> const& a_path) {
    MasterModel& model = a_window.getMasterModel();
    // The result is the cell in column 1, or an invalid index when the path leads to no row.
    return valueAt(model, model.getRequestModelIndex(), a_path);
}

bool setChecked(QAbstractItemModel& a_model, QModelIndex const& a_value, bool a_checked) {
    return a_model.setData(a_value, a_checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

int countResponses(MainWindow& a_window) { return static_cast<int>(a_window.getProgressInfo().getNmbResponses()); }

void importTa01(MainWindow& a_window) {
    action(a_window, "actionImportRequest")->trigger();
    ASSERT_EQ(a_window.getMasterModel().getRequest().m_scenario.m_jobs.size(), 15u);
}

void expectFinishedRun(MainWindow& a_window) {
    EXPECT_FALSE(a_window.isComputationRunning());
    // The whole text has to match: "Schedule computation took 12 ms." passes, the same with a word
    // after it does not.
    EXPECT_TRUE(std::regex_match(statusText(a_window), FINISHED)) << statusText(a_window);
    auto* const slider = child<QSlider>(a_window, "progressInfoSlider");
    // Leaves before the last response is fetched below, where a count of 0 would ask for index -1.
    ASSERT_GE(countResponses(a_window), 1);
    EXPECT_TRUE(slider->isEnabled());
    // After 3 responses the slider stands at 3, while the last response has index 2.
    EXPECT_EQ(slider->maximum(), countResponses(a_window));
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_EQ(a_window.getMasterModel().getResponse().m_type, ResponseType::Final);
    EXPECT_EQ(a_window.getProgressInfo().getResponse(countResponses(a_window) - 1).m_type, ResponseType::Final);
    EXPECT_TRUE(action(a_window, "actionImportRequest")->isEnabled());
    EXPECT_TRUE(child<QMenu>(a_window, "menuSchedule")->isEnabled());
    EXPECT_TRUE(child<QMenu>(a_window, "menuTools")->isEnabled());
}

void expectChartShowsItsBars(MainWindow& a_window) {
    auto* const chart = child<cute::DecorableView>(a_window, "graphicsView");
    QRectF const drawn = a_window.getMainScene().getBoundingRect();
    ASSERT_FALSE(drawn.isEmpty());
    // Mapped to scene coordinates, those of the bars, so that zoom and scrolling are accounted
    // for.
    QRectF const shown = chart->mapToScene(chart->viewport()->rect()).boundingRect();
    EXPECT_TRUE(shown.contains(drawn)) << "the chart shows x " << shown.left() << " to " << shown.right() << ", y "
                                       << shown.top() << " to " << shown.bottom() << "; the bars lie in x "
                                       << drawn.left() << " to " << drawn.right() << ", y " << drawn.top() << " to "
                                       << drawn.bottom();
}

Request loadRequest(QString const& a_path) {
    Request request;
    base::persistence::loadFromFile(a_path.toStdWString(), request);
    return request;
}

}  // namespace calvora::test
