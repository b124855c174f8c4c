#pragma once

#include <string>

#include <QFileInfo>
#include <QString>

#include "base/persistence.h"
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

// Loads the chosen file into a_value; a cancel changes nothing. The directory
// follows every chosen file. A file that fails to load raises an exception
// naming it and leaves a_value as it was.
template <typename T>
void open(Texts const& a_texts, QString& a_directory, T& a_value) {
    QString const fileName = FileChooser::instance().getOpenFileName(nullptr, a_texts.openCaption, a_directory,
                                                                      a_texts.filter);
    if (fileName.isNull()) {
        return;
    }
    a_directory = QFileInfo(fileName).absolutePath();
    T loaded;
    base::persistence::loadFromFile(fileName.toStdWString(), loaded);
    a_value = std::move(loaded);
    BASE_LOG(calvora::getLogger(), info)
        << (a_texts.loaded + fileName + QStringLiteral("'.")).toUtf8().toStdString();
}

// Writes a_value atomically to the chosen name (a name without an extension
// gets the filter's); a cancel changes nothing.
template <typename T>
void save(Texts const& a_texts, QString& a_directory, T const& a_value) {
    QString const fileName = FileChooser::instance().chooseFileToSave(nullptr, a_texts.saveCaption, a_directory,
                                                                       a_texts.filter);
    if (fileName.isNull()) {
        return;
    }
    a_directory = QFileInfo(fileName).absolutePath();
    base::persistence::saveToFile(fileName.toStdWString(), a_value);
    BASE_LOG(calvora::getLogger(), info)
        << (a_texts.saved + fileName + QStringLiteral("'.")).toUtf8().toStdString();
}

}  // namespace StandaloneFile

}  // namespace calvora
