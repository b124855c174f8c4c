#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZqTestSupport.h"
#include "base/AssertionChecker.h"
#include "base/AssertionFailedException.h"
#include "scheduler/schedule.h"
#include "zqAdapter/Transformation.h"
#include "zqAdapter/TransformationImpl.h"
#include "zqAdapter/read.h"

using namespace zqAdapter;

namespace {

std::string const fabDir = std::string(TEST_DATA_DIR) + "/fab";

TEST(ZqFab, SimplifiedModelTranslatesValidAndSchedules) {
    base::test::LogCapture const log;
    TransformationImpl const impl(Parameters(), read(fabDir));
    for (auto const& w : zqTest::warnings(log)) std::cout << w << "\n";
    scheduler::Request const& request = impl.getSchedulerRequest();
    std::cout << request.m_scenario.m_jobs.size() << " jobs\n";
    scheduler::Response const response = scheduler::schedule(request);
    EXPECT_EQ(scheduler::ResponseType::Final, response.m_type);
}

}  // namespace
