#pragma once

#include <memory>

#include <QFileDialog>
#include <QString>

class QWidget;

namespace calvora {

// Asks the user for a file or directory. A cancelled question gives a null
// string. The workbench asks through the process-wide chooser, which tests
// replace by a scripted one.
class FileChooser {
public:
    virtual ~FileChooser();

    virtual QString getOpenFileName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                    QString const& a_filter) = 0;
    virtual QString getSaveFileName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                    QString const& a_filter) = 0;
    virtual QString getExistingDirectory(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                         QFileDialog::Options a_options) = 0;

    // The name to save under, as getSaveFileName gives it; a name typed
    // without an extension gets the filter's (as in "Request (*.request.xml)"),
    // so that the open dialogs' filters show the file. The log settings file,
    // which every run reads, the files the workbench writes by itself
    // (workbenchFiles.h) and the files the log's text file sinks write,
    // rename into or delete, in any spelling (a link, a hard link, ".."), are
    // refused: raises base::Exception naming the caption and the file
    // (checkChosenName), and nothing is written. Only a name that passes is
    // asked about when it exists, with the question of Qt's save dialog
    // (confirmReplace; getSaveFileName asks nothing itself); No opens the
    // dialog again on that name.
    QString chooseFileToSave(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                             QString const& a_filter);

    // Asks whether the existing file is to be replaced, in a box titled with
    // the dialog's caption and the text of Qt's save dialog; true for Yes.
    static bool confirmReplace(QWidget* a_parent, QString const& a_caption, QString const& a_fileName);

    // The chooser in use: the platform's file dialogs unless replaced.
    static FileChooser& instance();
    // Replaces the chooser in use and returns the one before; none restores the dialogs.
    static std::shared_ptr<FileChooser> setInstance(std::shared_ptr<FileChooser> a_chooser);

private:
    // chooseFileToSave before the check.
    QString chooseName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                       QString const& a_filter);
    // Raises base::Exception naming the caption when a_name is the log
    // settings file or one of the workbench's own files
    // (base::checkRunFilesWithoutSinks), or a file of a log sink kept
    // (base::log::findSinkConflicts).
    static void checkChosenName(QString const& a_caption, QString const& a_name);
};

// The platform's modal file dialogs; the save dialog does not ask whether to
// replace an existing file (chooseFileToSave does, after its check).
class DialogFileChooser : public FileChooser {
public:
    QString getOpenFileName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                            QString const& a_filter) override;
    QString getSaveFileName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                            QString const& a_filter) override;
    QString getExistingDirectory(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                 QFileDialog::Options a_options) override;
};

}  // namespace calvora
