// The Tools menu's slots of the main window: the reduction of a failing
// request and the clean-up rewritings of the request.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include "base/core/Exception.h"
#include "calvora/CalvoraApp.h"
#include "calvora/refusals.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/shell/ReductionSession.h"
#include "calvora/shell/requestRewriting.h"

namespace calvora {

void MainWindow::reduceFailingRequest() {
    CalvoraApp::guard([this]() { reduceFailingRequestImpl(); });
}

void MainWindow::reduceFailingRequestImpl() {
    if (isBusy()) {
        return;
    }
    std::optional<scheduler::Request> reduced;
    // The reduction shows each candidate: one that removed no job leaves the request as it was.
    bool const wasChanged = isRequestChanged();
    bool const progressCurrent =
        m_progressScenario && m_progressScenarioVersion == m_masterModel.getScenarioVersion();
    bool removedJobs = false;
    {
        ReductionSession const session(m_reducing, m_masterModel,
                                       [this](bool a_enabled) { setMenusEnabled(a_enabled); });
        calvora::ReductionView view;
        view.showRequest = [this](scheduler::Request const& a_request) { m_masterModel.setRequest(a_request); };
        view.showResponse = [this](scheduler::Response const& a_response) { setResponse(a_response); };
        view.showStatus = [this](std::string const& a_text) {
            statusBar()->showMessage(QString::fromStdString(a_text));
        };
        view.processEvents = []() { QCoreApplication::processEvents(); };
        m_reductionStopped = false;
        view.stopRequested = [this]() { return m_reductionStopped; };
        // However it ends, the schedule shown is the one from before, which
        // belongs to the request shown (or to the request before the
        // reduction, and then says so), never a candidate's.
        auto const restore = [this, &session]() {
            session.restoreResponse(
                [this](scheduler::Response const& a_response, std::shared_ptr<scheduler::Scenario const> a_scenario) {
                    setResponse(a_response, std::move(a_scenario));
                });
        };
        try {
            reduced = calvora::reduceFailingRequest(m_masterModel.getRequest(), view);
        } catch (...) {
            CalvoraApp::guard(restore);
            throw;
        }
        removedJobs = session.hasRemovedJobs();
        if (reduced) {
            restore();
        }
    }
    if (!removedJobs) {
        // Back on the request it started with: nothing has changed.
        if (!wasChanged) {
            markRequestSaved();
        }
        if (progressCurrent) {
            m_progressScenarioVersion = m_masterModel.getScenarioVersion();
        }
    }
    if (m_reductionStopped) {
        // The window was closed during the reduction: it closes now, asking about the reduced request.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!reduced) {
        QMessageBox::about(nullptr, tr("Reduce Failing Request"),
                           tr("Request is working fine. Hence, it cannot be reduced."));
    }
}

void MainWindow::removeUnreferencedResources() {
    CalvoraApp::guard([this]() {
        if (isBusy()) {
            return;
        }
        scheduler::Request request = calvora::removeUnreferencedResources(m_masterModel.getRequest());
        if (request.m_scenario.m_resources.size() == m_masterModel.getRequest().m_scenario.m_resources.size()) {
            // The request stays as it is, and with it the schedule shown.
            statusBar()->showMessage(tr("Every resource is demanded by an operation: nothing was removed."));
            return;
        }
        m_masterModel.setRequest(std::move(request));
        tellIfResponseOutdated();
    });
}

void MainWindow::removeUnselectedOperations() {
    CalvoraApp::guard([this]() { removeUnselectedOperationsImpl(); });
}

void MainWindow::removeUnselectedOperationsImpl() {
    if (isBusy()) {
        return;
    }
    QString const title = tr("Remove Unselected Operations");
    if (m_masterModel.isResponseOutdated()) {
        QMessageBox::warning(nullptr, title,
                             tr("The schedule shown is from before the request was changed, so it cannot tell which "
                                "operations to keep. Calculate the request first."),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    if (m_masterModel.getResponse().m_jobs.empty()) {
        QMessageBox::information(nullptr, title,
                                 tr("No schedule is shown, so no operation is unselected: nothing was removed. "
                                    "Calculate the request first."),
                                 QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    scheduler::Request request;
    try {
        request = calvora::removeUnselectedOperations(m_masterModel.getRequest(), m_masterModel.getResponse());
    } catch (base::Exception const& exception) {
        // The shown response does not belong to the request: nothing changes.
        if (isRefusal(exception)) {
            logRefusal(exception.what());
        }
        QMessageBox::warning(nullptr, title, QString::fromUtf8(exception.what()), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    if (request == m_masterModel.getRequest()) {
        // The request stays as it is, and with it the schedule shown.
        statusBar()->showMessage(tr("Every operation is scheduled: nothing was removed."));
        return;
    }
    m_masterModel.setRequest(std::move(request));
    tellIfResponseOutdated();
}

}  // namespace calvora
