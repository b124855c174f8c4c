/*
 * Builds a modal dialog that shows the text streamed by base::LicenseReference in a fixed-width
 * font, filled once during construction.
 */
#include "calvora/LicenseWindow.h"

#include <sstream>

#include <QFontDatabase>

#include "base/LicenseReference.h"
#include "ui_LicenseWindow.h"

LicenseWindow::LicenseWindow(QWidget* a_parent)
    : QDialog(a_parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui_LicenseWindow>()) {
    m_ui->setupUi(this);
    setModal(true);
    setWindowTitle("License Information");
    m_ui->textBrowser->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    std::ostringstream notice;
    notice << base::LicenseReference::getInstance();
    // plain text: the licence texts hold angle brackets and rely on their line breaks
    m_ui->textBrowser->setPlainText(QString::fromStdString(notice.str()));
    resize(650, 500);
}

// Defined here, where ui_LicenseWindow.h is included, because destroying the unique_ptr needs the
// complete Ui_LicenseWindow.
LicenseWindow::~LicenseWindow() = default;
