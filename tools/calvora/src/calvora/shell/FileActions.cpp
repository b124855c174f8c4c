/*
 * Moves the main window's request and response between files and the window. A slot hands its Impl
 * method to CalvoraApp::guard; the Impl checks that the window is idle, asks about unsaved changes
 * where the request would be replaced, has the user pick a file or folder, does the reading or
 * writing inside onChosenFile, and only then changes the window or its saved mark. A failure there
 * leaves the Impl as an exception, so nothing after onChosenFile runs. m_transformation lives on
 * between actions: importXML fills it, setSchedulerResponse adds the schedule, and exportXML
 * writes the result.
 */
#include "calvora/shell/FileActions.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QStringList>

#include "base/archive/persistence.h"
#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/text/filename.h"
#include "calvora/CalvoraApp.h"
#include "calvora/FileChooser.h"
#include "calvora/Logging.h"
#include "calvora/refusals.h"
#include "calvora/shell/MainWindow.h"
#include "calvora/shell/responseFit.h"
#include "calvora/shell/runWhilePainting.h"
#include "importer/CJSExporter.h"
#include "importer/Collection.h"
#include "scheduler/model/Testcase.h"
#include "zqAdapter/read.h"
#include "zqAdapter/write.h"

namespace calvora {

namespace {

std::string utf8(QString const& a_text) { return a_text.toUtf8().toStdString(); }

// The file-system form of a chosen name, independent of the process locale.
boost::filesystem::path fsPath(QString const& a_name) {
    return boost::filesystem::path(base::filename::toFsString(a_name.toStdWString()));
}

// Runs work on the file or directory the user chose. A refusal (see
// refusals.h) whose text does not name it gets a_failure, the name and ": "
// before its text, so that the box and its record tell which file failed and
// why: the system's exceptions keep their type, others are raised again as
// std::runtime_error. An internal error passes unchanged.
template <typename Work>
void onChosenFile(char const* a_failure, QString const& a_name, Work&& a_work) {
    // Spelled just as the dialog returned it; a text that names the file in another spelling
    // counts as not naming it and gets the prefix.
    std::string const name = utf8(a_name);
    std::string const prefix = std::string(a_failure) + " '" + name + "': ";
    try {
        std::forward<Work>(a_work)();
    } catch (base::Exception& exception) {
        // The text is changed in the caught object itself, so the bare throw below passes on the
        // same exception with its type; catching by non-const reference is what allows this.
        if (isRefusal(exception) && std::string(exception.what()).find(name) == std::string::npos) {
            exception.prependToText(prefix);
        }
        throw;
    } catch (std::exception const& exception) {
        std::string const reason = exception.what();
        // The bare throw comes before a new exception is made: internal errors must keep their
        // type, by which isRefusal and logInternalError tell them apart.
        if (!isRefusal(exception) || reason.find(name) != std::string::npos) {
            throw;
        }
        base::raise<std::runtime_error>(prefix + reason);
    }
}

}  // namespace

FileActions::FileActions(MainWindow& a_window)
    : m_window(a_window),
      m_requestDialogDirectory(QStringLiteral(".")),
      m_testcaseDialogDirectory(QStringLiteral(".")),
      m_xmlDialogDirectory(QStringLiteral(".")) {}

void FileActions::setSchedulerResponse(scheduler::Request const& a_request, scheduler::Response const& a_response) {
    m_transformation.setSchedulerResponse(a_request, a_response);
}

// The guard is needed because Qt does not support exceptions leaving a slot; the other slots below
// are wrapped in the same way.
void FileActions::importRequest() {
    CalvoraApp::guard([this]() { importRequestImpl(); });
}

// Works on the caller's directory member through a_directory: picking /data/a.request.xml sets it
// to /data, while a cancelled dialog leaves it alone. The folder is kept even if the work on the
// file fails later.
QString FileActions::chooseFile(bool a_save, QString& a_directory, QString const& a_caption, QString const& a_filter) {
    FileChooser& chooser = FileChooser::instance();
    QString const name = a_save ? chooser.chooseFileToSave(&m_window, a_caption, a_directory, a_filter)
                                : chooser.getOpenFileName(&m_window, a_caption, a_directory, a_filter);
    if (!name.isEmpty()) {
        a_directory = QFileInfo(name).absolutePath();
    }
    return name;
}

void FileActions::importRequestImpl() {
    if (m_window.isBusy() || !m_window.getChangeQuestions().mayLetGoOfRequest(tr("Import Request"))) {
        return;
    }
    importer::Collection& collection = importer::Collection::instance();
    QStringList filters;
    for (std::string const& filter : collection.getFileFilters()) {
        filters << QString::fromStdString(filter);
    }
    QString const name = chooseFile(false, m_requestDialogDirectory, tr("Import request"),
                                    tr("Request (") + filters.join(' ') + tr(")"));
    if (name.isEmpty()) {
        return;
    }
    // Read while the window goes on painting: a large file takes a while.
    std::vector<scheduler::Request> requests;
    onChosenFile("Cannot import", name,
                 [&]() { runWhilePainting([&]() { requests = collection.getRequests(fsPath(name)); }); });
    // No request is an ordinary outcome here, not an exception: the window keeps what it shows,
    // and the status bar tells an accepted but empty file from one that no reader takes.
    if (requests.empty()) {
        BASE_LOG(calvora::getLogger(), info) << "Cannot import '" << utf8(name) << "'.";
        m_window.statusBar()->showMessage(tr("Cannot import '") + name +
                                          (collection.takes(fsPath(name)) ? tr("': the file holds no request.")
                                                                          : tr("': no reader accepts this file.")));
        return;
    }
    // The old request is replaced only here, after a successful read. The empty response goes with
    // it, since the one shown belongs to the former request.
    m_window.setRequest(std::move(requests.front()));
    m_window.setResponse(scheduler::Response());
    BASE_LOG(calvora::getLogger(), info) << "Imported request from '" << utf8(name) << "'.";
    // Moving out of the front element leaves the vector's size as it was, so a file with 3
    // requests logs 2 as ignored.
    if (requests.size() > 1) {
        BASE_LOG(calvora::getLogger(), info)
            << "Imported first request only, ignored " << requests.size() - 1 << " remaining requests.";
    }
}

void FileActions::saveRequest() {
    CalvoraApp::guard([this]() { saveRequestImpl(); });
}

void FileActions::saveRequestImpl() {
    // The busy check sits here and not in saveRequestAs, which must also work while the window is
    // busy.
    if (m_window.isBusy()) {
        return;
    }
    saveRequestAs();
}

bool FileActions::saveRequestAs() {
    QString const name = chooseFile(true, m_requestDialogDirectory, tr("Save request"), tr("Request (*.request.xml)"));
    if (name.isEmpty()) {
        return false;
    }
    onChosenFile("Cannot save", name,
                 [&]() { base::persistence::saveToFile(name.toStdWString(), m_window.getMasterModel().getRequest()); });
    // Only a finished write gets here; after a failed one the request must go on counting as
    // changed, or its changes could be dropped without a question.
    m_window.markRequestSaved();
    BASE_LOG(calvora::getLogger(), info) << "Saved request as '" << utf8(name) << "'.";
    return true;
}

void FileActions::openTestcase() {
    CalvoraApp::guard([this]() { openTestcaseImpl(); });
}

void FileActions::openTestcaseImpl() {
    if (m_window.isBusy() || !m_window.getChangeQuestions().mayLetGoOfRequest(tr("Open Testcase"))) {
        return;
    }
    QString const name =
        chooseFile(false, m_testcaseDialogDirectory, tr("Open testcase"), tr("Testcase (*.testcase.xml)"));
    if (name.isEmpty()) {
        return;
    }
    // Loaded into a local object, so that a file that fails midway leaves the window's request and
    // response as they are.
    scheduler::Testcase testcase;
    onChosenFile("Cannot open", name, [&]() {
        runWhilePainting([&]() { base::persistence::loadFromFile(name.toStdWString(), testcase); });
    });
    // A response of another request is neither shown nor drawn: the request alone is loaded.
    std::optional<std::string> const mismatch = describeResponseMismatch(testcase.m_request, testcase.m_response);
    // Moved only after describeResponseMismatch has read the request; the other way round it would
    // compare the response with a moved-from object.
    m_window.setRequest(std::move(testcase.m_request));
    m_window.setResponse(mismatch ? scheduler::Response() : testcase.m_response);
    BASE_LOG(calvora::getLogger(), info) << "Loaded testcase from '" << utf8(name) << "'.";
    if (mismatch) {
        std::string const text = "The response of testcase '" + utf8(name) + "' does not fit its request (" +
                                 *mismatch + "): only the request was loaded.";
        BASE_LOG(calvora::getLogger(), warning) << text;
        QMessageBox::warning(&m_window, tr("Open testcase"), QString::fromStdString(text), QMessageBox::Ok,
                             QMessageBox::NoButton);
    }
}

void FileActions::saveTestcase() {
    CalvoraApp::guard([this]() { saveTestcaseImpl(); });
}

void FileActions::saveTestcaseImpl() {
    if (m_window.isBusy()) {
        return;
    }
    QString const name =
        chooseFile(true, m_testcaseDialogDirectory, tr("Save testcase"), tr("Testcase (*.testcase.xml)"));
    if (name.isEmpty()) {
        return;
    }
    MasterModel const& model = m_window.getMasterModel();
    scheduler::Testcase testcase;
    testcase.m_request = model.getRequest();
    // A test case holds a request with the schedule computed for it: a
    // partial schedule (or none), a schedule of the request before a change,
    // or of another request, is left out, so that the file opens again with
    // the request as it is.
    scheduler::Response const& shown = model.getResponse();
    // Stays empty when the schedule is stored or when there is nothing to leave out; otherwise it
    // holds the reason that completes the message below, such as "it is not a complete schedule".
    std::optional<std::string> mismatch;
    if (!shown.holdsSchedule()) {
        // A response equal to a default one holds nothing that could be left out, so the file is
        // saved without a warning; only a partial result gets one.
        if (!(shown == scheduler::Response())) {
            mismatch = "it is not a complete schedule";
        }
    } else if (model.isResponseOutdated()) {
        // Asked before the fit, so an outdated schedule is left out even where it would still fit
        // the request.
        mismatch = "it is from before the request was changed";
    } else if (std::optional<std::string> const wrong =
                   describeResponseMismatch(model.getRequest(), shown)) {
        mismatch = "it does not fit the request: " + *wrong;
    } else {
        testcase.m_response = shown;
    }
    // Written whole or not at all.
    onChosenFile("Cannot save", name, [&]() { base::persistence::saveToFile(name.toStdWString(), testcase); });
    // The request itself was written in each case, so it counts as saved even when the schedule
    // was left out.
    m_window.markRequestSaved();
    BASE_LOG(calvora::getLogger(), info) << "Saved testcase as '" << utf8(name) << "'.";
    if (mismatch) {
        std::string const text =
            "Saved testcase '" + utf8(name) + "' without the schedule shown, since " + *mismatch + ".";
        BASE_LOG(calvora::getLogger(), warning) << text;
        m_window.statusBar()->showMessage(QString::fromStdString(text));
    }
}

void FileActions::exportCJS() {
    CalvoraApp::guard([this]() { exportCJSImpl(); });
}

void FileActions::exportCJSImpl() {
    // The dialog folder below is shared with Import Request and Save Request. The exporter gets
    // only m_scenario, and this action does not mark the request as saved.
    if (m_window.isBusy()) {
        return;
    }
    QString const name = chooseFile(true, m_requestDialogDirectory, tr("Save cjs.input"), tr("Request (*.cjs.input)"));
    if (name.isEmpty()) {
        return;
    }
    onChosenFile("Cannot export", name, [&]() {
        importer::CJSExporter const exporter(m_window.getMasterModel().getRequest().m_scenario);
        if (exporter.isValid()) {
            exporter.save(name.toStdWString());
        }
    });
    BASE_LOG(calvora::getLogger(), info) << "Exported CJS file to '" << utf8(name) << "'.";
}

void FileActions::importXML() {
    CalvoraApp::guard([this]() { importXMLImpl(); });
}

void FileActions::importXMLImpl() {
    if (m_window.isBusy() || !m_window.getChangeQuestions().mayLetGoOfRequest(tr("Import XML (ZQ Data Schema)"))) {
        return;
    }
    // Asks the chooser directly, since chooseFile would store the parent of the chosen folder.
    QString const directory = FileChooser::instance().getExistingDirectory(&m_window, tr("Choose Directory"),
                                                                           m_xmlDialogDirectory, QFileDialog::ReadOnly);
    if (directory.isEmpty()) {
        return;
    }
    BASE_LOG(calvora::getLogger(), info) << "Start import of ZQ-XML from '" << utf8(directory) << "'.";
    // Stored before the read, so the next dialog starts in this folder even if the import fails.
    m_xmlDialogDirectory = directory;
    // The shown request goes only once the data are read and translated; a
    // failed translation keeps the previous one.
    onChosenFile("Cannot import", directory, [&]() {
        zqAdapter::Request data = zqAdapter::read(fsPath(directory));
        m_transformation.setRequest(m_window.getConfigurationModel().m_zqAdapterParameters, std::move(data));
    });
    m_window.clearImpl();
    m_window.setRequest(m_transformation.getSchedulerRequest());
    BASE_LOG(calvora::getLogger(), info) << "Completed imported of ZQ-XML from '" << utf8(directory) << "'.";
    m_window.calculateImpl();
    // Imported as its run schedules it, with the run's seed.
    m_window.markRequestSaved();
}

void FileActions::exportXML() {
    CalvoraApp::guard([this]() { exportXMLImpl(); });
}

void FileActions::exportXMLImpl() {
    if (m_window.isBusy()) {
        return;
    }
    QString const name = FileChooser::instance().chooseFileToSave(&m_window, tr("Export ZQ XML"), m_xmlDialogDirectory,
                                                                  tr("ZQ XML (*.ZQResponse.xml)"));
    if (name.isEmpty()) {
        return;
    }
    // The data come from m_transformation, which setSchedulerResponse supplies with the schedule,
    // and not from the window's model.
    onChosenFile("Cannot export", name, [&]() { zqAdapter::write(m_transformation.getResponse(), fsPath(name)); });
    BASE_LOG(calvora::getLogger(), info) << "Exported ZQ-XML to '" << utf8(name) << "'.";
}

}  // namespace calvora
