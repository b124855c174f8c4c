#pragma once

#include <string>

#include <QFileInfo>
#include <QString>

#include "base/archive/persistence.h"
#include "calvora/FileChooser.h"
#include "calvora/Logging.h"

namespace calvora {

// Opening and saving the standalone value of a file model (a parameter set,
// an objective function) through the process-wide file chooser.
namespace StandaloneFile {

struct Texts {
    QString filter;
    QString openCaption;
    QString saveCaption;
    QString loaded;  // followed by the file name and "'."
    QString saved;
};

// Loads the chosen file into a_value; true when it was loaded, false when the
// dialog was cancelled (nothing changes). The directory follows every chosen
// file. A file that fails to load raises an exception naming it and leaves
// a_value as it was.
template <typename T>
bool open(Texts const& a_texts, QString& a_directory, T& a_value) {
    QString const fileName = FileChooser::instance().getOpenFileName(nullptr, a_texts.openCaption, a_directory,
                                                                      a_texts.filter);
    if (fileName.isNull()) {
        return false;
    }
    a_directory = QFileInfo(fileName).absolutePath();
    T loaded;
    base::persistence::loadFromFile(fileName.toStdWString(), loaded);
    a_value = std::move(loaded);
    BASE_LOG(calvora::getLogger(), info)
        << (a_texts.loaded + fileName + QStringLiteral("'.")).toUtf8().toStdString();
    return true;
}

// Writes a_value atomically to the chosen name (a name without an extension
// gets the filter's); true when it was written, false when the dialog was
// cancelled (nothing changes). A failed write raises, naming the file.
template <typename T>
bool save(Texts const& a_texts, QString& a_directory, T const& a_value) {
    QString const fileName = FileChooser::instance().chooseFileToSave(nullptr, a_texts.saveCaption, a_directory,
                                                                       a_texts.filter);
    if (fileName.isNull()) {
        return false;
    }
    a_directory = QFileInfo(fileName).absolutePath();
    base::persistence::saveToFile(fileName.toStdWString(), a_value);
    BASE_LOG(calvora::getLogger(), info)
        << (a_texts.saved + fileName + QStringLiteral("'.")).toUtf8().toStdString();
    return true;
}

}  // namespace StandaloneFile

}  // namespace calvora
