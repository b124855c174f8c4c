#pragma once
// The fixture of the main window's action tests, and the requests they run.

#include <gtest/gtest.h>

#include <QModelIndex>

#include "ComputationFixtures.h"
#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/tree/BehaviourConfiguration.h"
#include "scheduler/model/Request.h"
#include "ui_MainWindow.h"

namespace calvora::test {

inline scheduler::Request fourThreads(scheduler::Request a_request, unsigned a_nmbInitialSolutions) {
    a_request.m_parameters.m_maxNmbThreads = 4;
    a_request.m_parameters.m_nmbInitialSolutions = a_nmbInitialSolutions;
    a_request.m_parameters.m_hillClimbingParameters.m_relativeIterationLimit = 20;
    return a_request;
}

// A run that does not end by itself within any test's time.
inline scheduler::Request endlessRun() { return fourThreads(jobShop(8, 4), 100000000); }

// A shown main window in a temporary working directory, its message boxes
// recorded.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() { m_window.show(); }
    ~WindowTest() override { BehaviourConfiguration().update(); }

    Ui_MainWindow& ui() { return m_window.getUi(); }
    bool waitUntilIdle() {
        return processEventsUntil(
            [this] { return !m_window.isComputationRunning() && !m_window.getMainScene().isUpdatePending(); });
    }
    QModelIndex requestIdentifierValue() {
        return m_window.getMasterModel().getRequestItemsToExpand()[1].sibling(
            m_window.getMasterModel().getRequestItemsToExpand()[1].row(), 1);
    }

    TemporaryWorkingDirectory m_directory;
    ModalBoxRecorder m_boxes;
    MainWindow m_window;
};

}  // namespace calvora::test
