// Import Request of an instance file of a gigabyte of NUL bytes is refused at
// its first byte, read hardly further: its reads from a megabyte on fail
// through the file-call shim, so a reader that read on would report the
// failed read instead. The request shown stays as it was.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModalBoxRecorder.h"
#include "WindowTestSupport.h"
#include "calvora/shell/MainWindow.h"
#include "testSupport/FileFailures.h"
#include "testSupport/sparseDocuments.h"
#include "ui_MainWindow.h"

namespace calvora::test {
namespace {

namespace sparse = testSupport::sparseDocuments;
using testSupport::FileFailures;

struct Instance {
    char const* name;
    char const* file;  // in the working directory
};

void PrintTo(Instance const& a_instance, std::ostream* a_stream) { *a_stream << a_instance.file; }

class WorkbenchLargeInstances : public ::testing::TestWithParam<Instance> {
protected:
    void SetUp() override { ASSERT_TRUE(FileFailures::failHere()) << "the file-call shim is not preloaded"; }

    TemporaryWorkingDirectory m_directory;
    ModalBoxRecorder m_boxes;
    MainWindow m_window;
};

TEST_P(WorkbenchLargeInstances, AreRefusedAtTheirFirstByte) {
    QString const path = m_directory.filePath(GetParam().file);
    sparse::write(path.toStdString(), "", std::uint64_t(1) << 30);
    scheduler::Request const shown = m_window.getMasterModel().getRequest();
    {
        FileFailures const failures(sparse::readLimitRule(GetParam().file));
        ScriptedChooserScope chooser;
        chooser->answers.push_back(path);
        m_window.getUi().actionImportRequest->trigger();
    }
    ASSERT_EQ(1u, m_boxes.boxes().size()) << m_boxes.describe().toStdString();
    EXPECT_EQ("Cannot import '" + path.toStdString() +
                  "': Error in line 1: a NUL byte at column 1, which no text file holds",
              m_boxes.boxes()[0].text.toStdString());
    EXPECT_EQ(shown, m_window.getMasterModel().getRequest());
}

INSTANTIATE_TEST_SUITE_P(Calvora, WorkbenchLargeInstances,
                         ::testing::Values(Instance{"Fjs", "large.fjs"}, Instance{"Sch", "large.sch"},
                                           Instance{"Cjs", "large.cjs.input"}),
                         [](auto const& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace calvora::test
