/*
 * Asks for file names and guards the choice of a name to save under. chooseFileToSave runs
 * chooseName, which loops over the dialog, the added extension, the check and the question about
 * replacing, until a name is accepted, the user cancels or the check raises. The dialogs are
 * virtual and reached through one shared pointer, which setInstance exchanges, so the same checks
 * apply to a replaced chooser.
 */
#include "calvora/FileChooser.h"

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/files/RunFiles.h"
#include "base/log/Logging.h"
#include "base/run/checkRunFiles.h"
#include "base/text/filename.h"
#include "calvora/shell/workbenchFiles.h"

namespace calvora {

namespace {

// Returned by reference so that setInstance can swap the pointer itself.
std::shared_ptr<FileChooser>& current() {
    static std::shared_ptr<FileChooser> chooser = std::make_shared<DialogFileChooser>();
    return chooser;
}

}  // namespace

FileChooser::~FileChooser() = default;

QString FileChooser::chooseFileToSave(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                      QString const& a_filter) {
    QString const name = chooseName(a_parent, a_caption, a_directory, a_filter);
    if (!name.isEmpty()) {
        // Checks again after chooseName's own check, since the question box may have stayed open
        // and the files on disk may have changed meanwhile.
        checkChosenName(a_caption, name);
    }
    return name;
}

void FileChooser::checkChosenName(QString const& a_caption, QString const& a_name) {
    std::string const caption = a_caption.toStdString();
    boost::filesystem::path const chosen = base::filename::toFsString(a_name.toStdWString());
    base::RunFiles files;
    files.addOutput(caption, chosen);
    addWorkbenchFiles(files);
    base::checkRunFilesWithoutSinks(files);
    // The log's files, which the sinks write meanwhile: a save over one would
    // take what they wrote.
    base::RunFiles alone;
    // A separate set with just the chosen name, so that a conflict found here concerns it and not
    // the workbench's files added above.
    alone.addOutput(caption, chosen);
    std::vector<std::string> const conflicts = base::log::findSinkConflicts(alone);
    if (!conflicts.empty()) {
        base::raise<base::Exception>("Output " + caption + " \"" + a_name.toStdString() +
                                     "\" is a file of the log: " + conflicts.front() + ".");
    }
}

QString FileChooser::chooseName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                QString const& a_filter) {
    // Captures the filter's first extension, up to a space or parenthesis: "Request
    // (*.request.xml)" gives ".request.xml", "Images (*.png *.jpg)" gives ".png".
    static QRegularExpression const pattern(QStringLiteral("\\(\\*(\\.[^ )]+)"));
    QRegularExpressionMatch const extension = pattern.match(a_filter);
    QString directory = a_directory;
    for (;;) {
        QString name = getSaveFileName(a_parent, a_caption, directory, a_filter);
        if (name.isEmpty()) {
            return name;
        }
        // Looks at the last path component alone, so a dot in a folder's name does not count. With
        // the filter above "plan" becomes "plan.request.xml", while "plan.v2" stays as typed.
        if (!QFileInfo(name).fileName().contains(QLatin1Char('.')) && extension.hasMatch()) {
            name += extension.captured(1);
        }
        // The dialog asks nothing itself: a refused name is refused before
        // the question whether to replace it.
        checkChosenName(a_caption, name);
        // Tests the completed name, which the dialog may never have seen.
        if (!QFileInfo::exists(name) || confirmReplace(a_parent, a_caption, name)) {
            return name;
        }
        directory = name;
    }
}

bool FileChooser::confirmReplace(QWidget* a_parent, QString const& a_caption, QString const& a_fileName) {
    QString const text = QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(a_fileName).fileName());
    // No is the default button, so pressing Return by habit keeps the file.
    return QMessageBox::warning(a_parent, a_caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

// The reference owns nothing: it must not be kept across a setInstance, after which the chooser
// may be gone.
FileChooser& FileChooser::instance() { return *current(); }

std::shared_ptr<FileChooser> FileChooser::setInstance(std::shared_ptr<FileChooser> a_chooser) {
    // Keeps the pointer non-null, as instance dereferences it unchecked.
    if (a_chooser == nullptr) {
        a_chooser = std::make_shared<DialogFileChooser>();
    }
    // After the swap the parameter holds the former chooser; passing the returned pointer back in
    // restores it.
    current().swap(a_chooser);
    return a_chooser;
}

QString DialogFileChooser::getOpenFileName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                           QString const& a_filter) {
    return QFileDialog::getOpenFileName(a_parent, a_caption, a_directory, a_filter);
}

QString DialogFileChooser::getSaveFileName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                           QString const& a_filter) {
    // chooseFileToSave asks whether to replace a file, once the name has passed its check.
    return QFileDialog::getSaveFileName(a_parent, a_caption, a_directory, a_filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString DialogFileChooser::getExistingDirectory(QWidget* a_parent, QString const& a_caption,
                                                QString const& a_directory, QFileDialog::Options a_options) {
    // a_options takes the place of Qt's default, ShowDirsOnly, so callers that want it must pass
    // it.
    return QFileDialog::getExistingDirectory(a_parent, a_caption, a_directory, a_options);
}

}  // namespace calvora
