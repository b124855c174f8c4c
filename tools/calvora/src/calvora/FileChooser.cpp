#include "calvora/FileChooser.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace calvora {

namespace {

std::shared_ptr<FileChooser>& current() {
    static std::shared_ptr<FileChooser> chooser = std::make_shared<DialogFileChooser>();
    return chooser;
}

}  // namespace

FileChooser::~FileChooser() = default;

QString FileChooser::chooseFileToSave(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                      QString const& a_filter) {
    QString const name = getSaveFileName(a_parent, a_caption, a_directory, a_filter);
    if (name.isEmpty() || QFileInfo(name).fileName().contains(QLatin1Char('.'))) {
        return name;
    }
    static QRegularExpression const pattern(QStringLiteral("\\(\\*(\\.[^ )]+)"));
    QRegularExpressionMatch const extension = pattern.match(a_filter);
    return extension.hasMatch() ? name + extension.captured(1) : name;
}

FileChooser& FileChooser::instance() { return *current(); }

std::shared_ptr<FileChooser> FileChooser::setInstance(std::shared_ptr<FileChooser> a_chooser) {
    if (a_chooser == nullptr) {
        a_chooser = std::make_shared<DialogFileChooser>();
    }
    current().swap(a_chooser);
    return a_chooser;
}

QString DialogFileChooser::getOpenFileName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                           QString const& a_filter) {
    return QFileDialog::getOpenFileName(a_parent, a_caption, a_directory, a_filter);
}

QString DialogFileChooser::getSaveFileName(QWidget* a_parent, QString const& a_caption, QString const& a_directory,
                                           QString const& a_filter) {
    return QFileDialog::getSaveFileName(a_parent, a_caption, a_directory, a_filter);
}

QString DialogFileChooser::getExistingDirectory(QWidget* a_parent, QString const& a_caption,
                                                QString const& a_directory, QFileDialog::Options a_options) {
    return QFileDialog::getExistingDirectory(a_parent, a_caption, a_directory, a_options);
}

}  // namespace calvora
