// Journeys through the View and About menus and the charts left empty.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>
#include <QTextBrowser>
#include <QtTest/QtTest>

#include "JourneySteps.h"
#include "JourneySupport.h"
#include "ModalBoxRecorder.h"
#include "calvora/GlobalConfiguration.h"
#include "calvora/shell/LicenseWindow.h"
#include "calvora/shell/MainWindow.h"
#include "cute/DecorableView.h"

namespace calvora::test {
namespace {

// (8) The View and About menus: raw seconds, fitting both charts, full
// screen, the licence window and the about box.
TEST(CalvoraJourney, ShowSecondsFitSceneFullScreenLicencesAndAbout) {
    JourneyDirectory directory;
    directory.chooser().answers = {directory.copy(TA01, QStringLiteral("ta01.txt"))};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        importTa01(a_window);
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));

        // Released at 0: raw seconds, without the date row of the timeline.
        QAction* const showSeconds = action(a_window, "actionShowSeconds");
        auto* const chart = child<cute::DecorableView>(a_window, "graphicsView");
        EXPECT_TRUE(showSeconds->isChecked());
        EXPECT_TRUE(GlobalConfiguration::instance().useRawSeconds());
        QModelIndex const release = requestValue(a_window, {"Scenario", "Jobs", "#0", "releaseDate"});
        EXPECT_EQ(textOf(release), "0");
        int const rawMargin = chart->getMargins().top();
        QTest::keyClick(&a_window, Qt::Key_T);
        EXPECT_FALSE(showSeconds->isChecked());
        EXPECT_FALSE(GlobalConfiguration::instance().useRawSeconds());
        EXPECT_NE(textOf(release), "0");
        EXPECT_GT(chart->getMargins().top(), rawMargin);
        QTest::keyClick(&a_window, Qt::Key_T);
        EXPECT_TRUE(showSeconds->isChecked());
        EXPECT_EQ(textOf(release), "0");
        EXPECT_EQ(chart->getMargins().top(), rawMargin);

        // Fitted, zoomed in, then fitted again.
        QTest::keyClick(&a_window, Qt::Key_F10);
        QTransform const fitted = chart->transform();
        QTest::keyClick(chart, Qt::Key_Plus);
        EXPECT_NE(chart->transform(), fitted);
        QTest::keyClick(&a_window, Qt::Key_F10);
        EXPECT_EQ(chart->transform(), fitted);

        QTest::keyClick(&a_window, Qt::Key_F11);
        EXPECT_TRUE(a_window.isFullScreen());
        QTest::keyClick(&a_window, Qt::Key_F11);
        EXPECT_FALSE(a_window.isFullScreen());

        action(a_window, "actionShowLicenses")->trigger();
        QPointer<LicenseWindow> licences = a_window.findChild<LicenseWindow*>();
        ASSERT_FALSE(licences.isNull());
        EXPECT_TRUE(licences->isVisible());
        EXPECT_EQ(licences->windowTitle(), "License Information");
        EXPECT_TRUE(licences->findChild<QTextBrowser*>()->toPlainText().contains("Boost"));
        licences->close();
        EXPECT_TRUE(waitUntil([&] { return licences.isNull(); }));

        action(a_window, "actionCalvora")->trigger();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Scheduler Version: 1.15.0");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

// (15) An empty chart looks the same however it became empty: after a run,
// File / New shows the chart of New at a cold start, and an imported request
// (rows, no bars) the chart of the same import at a cold start; no time axis
// or grid of the run's chart is left.
TEST(CalvoraJourney, EmptyChartAfterARunLooksAsAtAColdStart) {
    JourneyDirectory directory;
    QString const instance = directory.copy(TA01, QStringLiteral("ta01.txt"));
    directory.chooser().answers = {instance, instance, instance};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        auto* const chart = child<cute::DecorableView>(a_window, "graphicsView");
        auto const picture = [chart] {
            QCoreApplication::processEvents();
            return chart->grab().toImage();
        };
        QTransform const coldTransform = chart->transform();
        action(a_window, "actionNew")->trigger();
        QImage const coldNew = picture();
        importTa01(a_window);
        QImage const coldImport = picture();

        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        EXPECT_FALSE(picture() == coldImport);
        action(a_window, "actionNew")->trigger();
        EXPECT_TRUE(a_window.getMainScene().items().isEmpty());
        EXPECT_EQ(chart->transform(), coldTransform);
        EXPECT_TRUE(picture() == coldNew) << "File / New after a run shows another chart than at a cold start";

        importTa01(a_window);
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        importTa01(a_window);
        EXPECT_EQ(chart->transform(), coldTransform);
        EXPECT_TRUE(picture() == coldImport) << "an import after a run shows another chart than at a cold start";

        // The next chart drawn is fitted as the first one is.
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        expectChartShowsItsBars(a_window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.describe().toStdString();
}

// (17) The progress chart after New or an import looks as at a cold start,
// whatever the run before left in it; so does the chart of a new run at its
// start. Tools that find nothing to do after New say so.
TEST(CalvoraJourney, EmptyProgressChartAfterARunLooksAsAtAColdStart) {
    JourneyDirectory directory;
    QString const instance = directory.copy(TA01, QStringLiteral("ta01.txt"));
    directory.chooser().answers = {instance, instance, instance};
    ModalBoxRecorder boxes;
    int const result = runWorkbench([&](MainWindow& a_window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a_window));
        auto* const progress = child<cute::DecorableView>(a_window, "progressInfoView");
        auto const picture = [progress] {
            QCoreApplication::processEvents();
            return progress->grab().toImage();
        };
        QImage const cold = picture();
        QTransform const coldTransform = progress->transform();
        action(a_window, "actionNew")->trigger();
        EXPECT_TRUE(picture() == cold) << "File / New at a cold start changes the progress chart";
        importTa01(a_window);
        QImage const coldImport = picture();

        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        expectFinishedRun(a_window);
        EXPECT_FALSE(picture() == cold);
        action(a_window, "actionNew")->trigger();
        EXPECT_EQ(a_window.getProgressInfo().getNmbResponses(), 0u);
        EXPECT_EQ(progress->transform(), coldTransform);
        EXPECT_TRUE(picture() == cold) << "File / New after a run shows another progress chart than at a cold start";

        // Tools stay enabled after the run; on the new request they tell why they do nothing.
        ASSERT_TRUE(child<QMenu>(a_window, "menuTools")->isEnabled());
        action(a_window, "actionRemoveUnselectedOperations")->trigger();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Remove Unselected Operations");
        EXPECT_TRUE(boxes.boxes()[0].text.startsWith("No schedule is shown")) << boxes.describe().toStdString();

        importTa01(a_window);
        action(a_window, "actionCalculate")->trigger();
        ASSERT_TRUE(waitForIdle(a_window));
        importTa01(a_window);
        EXPECT_EQ(progress->transform(), coldTransform);
        EXPECT_TRUE(picture() == coldImport) << "an import after a run shows another progress chart than at a cold "
                                                "start";
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(boxes.boxes().size(), 1u) << boxes.describe().toStdString();
}

}  // namespace
}  // namespace calvora::test
