// The main window's random requests and the end of its work when it closes.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QPushButton>
#include <QStatusBar>
#include <QThread>

#include "calvora/CalvoraApp.h"
#include "calvora/Logging.h"
#include "calvora/refusals.h"
#include "calvora/shell/MainWindow.h"
#include "ui_MainWindow.h"

namespace calvora {

namespace {

std::string utf8(QString const& a_text) { return a_text.toUtf8().toStdString(); }

// The text of a failure caught as an exception pointer.
std::string textOf(std::exception_ptr const& a_failure) {
    try {
        std::rethrow_exception(a_failure);
    } catch (std::exception const& exception) {
        return exception.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

void MainWindow::createRandomSchedule() {
    CalvoraApp::guard([this]() {
        if (isBusy()) {
            return;
        }
        // Refused before the question about a changed request.
        ConfigurationModel::checkGeneratorCounts(m_configurationModel.m_generatorConfiguration);
        ConfigurationModel::checkGeneratorRanges(m_configurationModel.m_generatorConfiguration);
        if (!m_changeQuestions.mayLetGoOfRequest(m_ui->actionCreateRandom->text())) {
            return;
        }
        // The menus stay blocked until the request is shown and its run has
        // started; the run/stop button stops the generation as it stops a run.
        m_generation = std::make_unique<RandomGeneration>(m_configurationModel.m_generatorConfiguration);
        connect(m_generation.get(), &RandomGeneration::finished, this,
                [this]() { CalvoraApp::guard([this]() { generationFinished(); }); });
        setMenusEnabled(false);
        m_ui->progressInfoStopRun->setIcon(m_stopIcon);
        statusBar()->showMessage(tr("Generating a random request ..."));
        m_generation->start();
    });
}

void MainWindow::generationFinished() {
    // Once the window has closed, endWork reports what became of it.
    if (m_closed || !m_generation) {
        return;
    }
    // Deleted once this slot, which its signal calls, has returned.
    RandomGeneration* const generation = m_generation.release();
    generation->deleteLater();
    setMenusEnabled(true);
    m_ui->progressInfoStopRun->setIcon(m_playIcon);
    if (std::exception_ptr const failure = generation->getFailure()) {
        statusBar()->clearMessage();
        std::rethrow_exception(failure);
    }
    std::optional<scheduler::Request> request = generation->takeRequest();
    if (!request) {
        QString const text = tr("Random request generation stopped; the request shown stays.");
        BASE_LOG(calvora::getLogger(), info) << utf8(text);
        statusBar()->showMessage(text);
        return;
    }
    setRequest(std::move(*request));
    BASE_LOG(calvora::getLogger(), info) << "Created random schedule.";
    calculateImpl(generation->takeRunRequest());
    // Generated as its run schedules it, with the run's seed.
    markRequestSaved();
}

std::vector<std::string> MainWindow::endWork() {
    std::vector<std::string> untold;
    if (m_stopFlag) {
        m_stopFlag->store(true);
    }
    if (m_generation) {
        m_generation->stop();
        m_generation->wait();
        if (std::exception_ptr const failure = m_generation->getFailure()) {
            // Not shown: its record is written here.
            try {
                std::rethrow_exception(failure);
            } catch (std::exception const& exception) {
                logFailure(exception);
            } catch (...) {
                BASE_LOG(calvora::getLogger(), error) << "Random request generation failed with an unknown error.";
            }
            untold.push_back("Random request generation failed after the window was closed: " + textOf(failure));
        } else {
            BASE_LOG(calvora::getLogger(), info) << "Random request generation stopped as the window closed.";
        }
        m_generation.reset();
    }
    if (m_thread != nullptr) {
        // A worker waiting in produce returns, the engine stops at its next
        // question, and the worker is deleted when its thread ends.
        m_responseBuffer.shutDown();
        m_thread->quit();
        m_thread->wait();
        delete m_thread.data();
    }
    if (m_runFailure) {
        // The worker has written its record.
        std::optional<QString> const message = m_runFailure->getMessage();
        if (message && !m_runFailureShown) {
            untold.push_back("Schedule computation failed after the window was closed: " + utf8(*message));
        }
        m_runFailure.reset();
    }
    return untold;
}

}  // namespace calvora
