#pragma once

#include <QObject>
#include <QString>

#include "zqAdapter/Transformation.h"

namespace scheduler {
class Request;
class Response;
}  // namespace scheduler

namespace calvora {

class MainWindow;

// The File menu's reading and writing of the main window's request and
// response: importing a request from any reader's format, saving it as
// *.request.xml, opening and saving a testcase, exporting CJS, importing ZQ
// XML from a folder and exporting the ZQ response. Each action picks its file
// through the file chooser, starting in the folder last chosen for its kind,
// and does nothing while the window is busy. The actions that replace the
// request ask about a changed one first; saving the request (also in a test
// case) makes it the unchanged one. A request or test case is read while the
// window goes on painting (runWhilePainting). Each slot shows what its work
// throws through CalvoraApp::showException. A refusal that does not name the
// chosen file is raised again with the name.
class FileActions : public QObject {
    Q_OBJECT

public:
    explicit FileActions(MainWindow& a_window);

    // The folders last chosen, kept in the window's state file; "." at first.
    QString const& getRequestDialogDirectory() const { return m_requestDialogDirectory; }
    QString const& getTestcaseDialogDirectory() const { return m_testcaseDialogDirectory; }
    QString const& getXmlDialogDirectory() const { return m_xmlDialogDirectory; }
    void setRequestDialogDirectory(QString const& a_directory) { m_requestDialogDirectory = a_directory; }
    void setTestcaseDialogDirectory(QString const& a_directory) { m_testcaseDialogDirectory = a_directory; }
    void setXmlDialogDirectory(QString const& a_directory) { m_xmlDialogDirectory = a_directory; }

    // Hands the response shown to the ZQ export, which translates it back to
    // the lots of the last ZQ import.
    void setSchedulerResponse(scheduler::Request const& a_request, scheduler::Response const& a_response);
    // The ZQ export has a response to write.
    bool isZqResponseAvailable() const { return m_transformation.isResponseAvailable(); }

    // Save Request's work, also while the window is busy: true when the
    // request was written, false when the dialog was cancelled; a failed
    // write raises, naming the file.
    bool saveRequestAs();

public slots:
    void importRequest();
    void saveRequest();
    void openTestcase();
    void saveTestcase();
    void exportCJS();
    void importXML();
    void exportXML();

private:
    // The file picked through the file chooser to open (or, with a_save, to
    // save); a pick also makes its folder a_directory. Empty when cancelled.
    QString chooseFile(bool a_save, QString& a_directory, QString const& a_caption, QString const& a_filter);
    void importRequestImpl();
    void saveRequestImpl();
    void openTestcaseImpl();
    void saveTestcaseImpl();
    void exportCJSImpl();
    // Reads and translates the folder's data before the window lets go of its
    // request, then shows the translated request and starts its computation.
    void importXMLImpl();
    void exportXMLImpl();

    MainWindow& m_window;
    QString m_requestDialogDirectory;
    QString m_testcaseDialogDirectory;
    QString m_xmlDialogDirectory;
    zqAdapter::Transformation m_transformation;
};

}  // namespace calvora
