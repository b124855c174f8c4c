/*
 * Checks the license window's frame, font, text and deletion, and the texts of the about box. The
 * window is examined through child widgets looked up by object name, so those names are part of
 * what is tested. The about box blocks while it is open, so its test plans the inspection before
 * opening it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "base/run/LicenseReference.h"
#include "calvora/shell/AboutBox.h"
#include "calvora/shell/LicenseWindow.h"

using calvora::AboutBox;
using calvora::LicenseWindow;

namespace {

TEST(CalvoraLicenseWindow, ShowsTheNoticeInAFixedPitchFont) {
    LicenseWindow window;
    EXPECT_EQ(window.objectName(), "LicenseWindow");
    EXPECT_EQ(window.windowTitle(), "License Information");
    EXPECT_TRUE(window.isModal());
    // The width has only a lower bound while the height is exact, so a window that widens for
    // longer lines still passes.
    EXPECT_GE(window.width(), 650);
    EXPECT_EQ(window.height(), 500);
    Qt::WindowFlags const flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));

    auto* const layout = window.findChild<QVBoxLayout*>("verticalLayout_2");
    ASSERT_NE(layout, nullptr);
    auto* const browser = window.findChild<QTextBrowser*>("textBrowser");
    ASSERT_NE(browser, nullptr);
    // indexOf gives -1 for a widget that is not in the layout, so 0 shows both that the browser is
    // in it and that it comes first.
    EXPECT_EQ(layout->indexOf(browser), 0);
    // the platform's fixed-pitch font (the offscreen platform has no font of its own)
    QFont const fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    EXPECT_EQ(browser->font().family(), fixed.family());
    EXPECT_EQ(browser->font().fixedPitch(), fixed.fixedPitch());
    EXPECT_EQ(browser->font().styleHint(), fixed.styleHint());
    std::ostringstream notice;
    notice << base::LicenseReference::getInstance();
    EXPECT_EQ(browser->toPlainText().toStdString(), notice.str());
}

// At its own size no line of the notice wraps, not even the separators.
TEST(CalvoraLicenseWindow, NoLineWrapsAtTheWindowsSize) {
    LicenseWindow window;
    window.show();
    QCoreApplication::processEvents();
    auto* const browser = window.findChild<QTextBrowser*>("textBrowser");
    ASSERT_NE(browser, nullptr);
    QTextDocument* const document = browser->document();
    // Lays the document out at the visible width. The line counts read below mean something only
    // after a layout at that width.
    document->setTextWidth(browser->viewport()->width());
    int blocks = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++blocks) {
        ASSERT_NE(block.layout(), nullptr);
        EXPECT_LE(block.layout()->lineCount(), 1) << block.text().toStdString();
    }
    // Guards against an empty document, for which the loop would check nothing and the test would
    // pass.
    EXPECT_GT(blocks, 10);
}

TEST(CalvoraLicenseWindow, ClosingDeletesTheWindowAndItsForm) {
    QWidget parent;
    auto* const window = new LicenseWindow(&parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QPointer<LicenseWindow> const windowAlive(window);
    QPointer<QTextBrowser> const browserAlive(window->findChild<QTextBrowser*>("textBrowser"));
    ASSERT_FALSE(browserAlive.isNull());
    window->close();
    // With WA_DeleteOnClose, close() only posts a deferred deletion. It is delivered here
    // explicitly, since no event loop runs in the test; otherwise the window would live until its
    // parent goes and the pointers would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windowAlive.isNull());
    EXPECT_TRUE(browserAlive.isNull());
}

TEST(CalvoraAboutBox, TellsTheVersionAndTheBuild) {
    EXPECT_EQ(AboutBox::getText(), "Scheduler Version: 1.15.0");
    QString const text = AboutBox::getInformativeText();
    // The dot does not match a line break, so the authors are one or more non-empty lines ended by
    // a blank one. The anchors tie the pattern to the whole text, and the revision is eight
    // lower-case hex digits or the word unknown.
    QRegularExpression const layout(
        "^Authors:\n(.+\n)+\nBuild:\n[^\n]+-[^\n]+\n[A-Z][a-z]{2} \\d{2} \\d{4} - \\d{2}:\\d{2}:\\d{2}\n\n"
        "CMake Version:\n\\d+\\.\\d+[^\n]*\n\nCompiler:\n[^\n]+\n\nGit Revision:\n([0-9a-f]{8}|unknown)$");
    EXPECT_TRUE(layout.match(text).hasMatch()) << text.toStdString();
}

TEST(CalvoraAboutBox, ShowsTheTextsUntilClosed) {
    QString shownText;
    QString shownInformativeText;
    // exec() runs its own event loop, so a timer of 0 ms set beforehand fires once the box is up.
    // The captured strings outlive the call because exec() returns within this scope.
    QTimer::singleShot(0, [&]() {
        auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownInformativeText = box->informativeText();
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->parentWidget(), nullptr);
        // Closes the box and so lets exec() return.
        box->button(QMessageBox::Ok)->click();
    });
    AboutBox::exec();
    EXPECT_EQ(shownText, "Scheduler Version: 1.15.0");
    EXPECT_TRUE(shownInformativeText.startsWith("Authors:\n")) << shownInformativeText.toStdString();
}

}  // namespace
