#include "calvora/shell/LicenseWindow.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QScrollBar>

#include "base/run/LicenseReference.h"
#include "ui_LicenseWindow.h"

namespace calvora {

LicenseWindow::LicenseWindow(QWidget* a_parent)
    : QDialog(a_parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui_LicenseWindow>()) {
    m_ui->setupUi(this);
    setModal(true);
    setWindowTitle("License Information");
    m_ui->textBrowser->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    std::ostringstream notice;
    notice << base::LicenseReference::getInstance();
    // plain text: the licence texts hold angle brackets and rely on their line breaks
    QString const text = QString::fromStdString(notice.str());
    m_ui->textBrowser->setPlainText(text);
    // At least 650 wide, and wide enough for the longest line (the separators
    // are lines of 80 dashes), so that no line wraps.
    QFontMetrics const metrics(m_ui->textBrowser->font());
    int longest = 0;
    for (QString const& line : text.split(QLatin1Char('\n'))) {
        longest = std::max(longest, metrics.horizontalAdvance(line));
    }
    QMargins const margins = layout()->contentsMargins();
    int const needed = longest + 2 * static_cast<int>(std::ceil(m_ui->textBrowser->document()->documentMargin())) +
                       2 * m_ui->textBrowser->frameWidth() +
                       m_ui->textBrowser->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right() +
                       // the platform's style may frame the text a little wider
                       2 * metrics.horizontalAdvance(QLatin1Char('M'));
    resize(std::max(650, needed), 500);
}

LicenseWindow::~LicenseWindow() = default;

}  // namespace calvora
