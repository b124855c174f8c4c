// The local search's inner loop allocates no heap memory once the graph's
// scratch memory is warm: a random route move, the rearrangement pass, the
// rating, and the undo or commit. This program replaces the global operator
// new to count allocations, so it holds nothing else.
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "../move/NeighbourhoodRequests.h"
#include "../search/JobShopFixture.h"
#include "base/log/Logging.h"
#include "common/CountingOperatorNew.h"
#include "scheduler/construction/ListScheduler.h"
#include "scheduler/graph/ConjunctiveGraph.h"
#include "scheduler/move/MoveEnvironment.h"
#include "scheduler/preprocessing/Preprocessor.h"
#include "scheduler/search/BoostRandomNumberProvider.h"
#include "scheduler/search/performRandomMove.h"

namespace scheduler {
namespace {

struct Case {
    std::string m_name;
    Request m_request;
    bool m_rearrange;
};

// Random moves on the request's list schedule, kept when not worse; returns the
// allocations of a_nmbCounted moves after a_nmbWarmUp moves.
std::size_t countAllocations(Case const& a_case, unsigned a_nmbWarmUp, unsigned a_nmbCounted) {
    Preprocessor const preprocessor(a_case.m_request);
    ConjunctiveGraph cg(preprocessor);
    ListScheduler::run(a_case.m_request.m_scenario, cg);
    BoostRandomNumberProvider random(3);
    Indicators current = cg.computeIndicators();
    std::size_t before = 0;
    for (unsigned i = 0; i < a_nmbWarmUp + a_nmbCounted; ++i) {
        if (i == a_nmbWarmUp) {
            before = bench::allocationCount().load();
        }
        cg.beginDateJournal();
        auto environment = MoveEnvironment<RouteMove>::fromExecuted(cg, performRandomMove(random, cg),
                                                                     a_case.m_rearrange, a_case.m_rearrange);
        Indicators const candidate = cg.computeIndicators();
        if (!preprocessor.getIndicatorComparator().isBetter(current, candidate)) {
            environment.commit();
            current = candidate;
        }
    }
    return bench::allocationCount().load() - before;
}

TEST(RandomMoveAllocations, NoneOnceTheScratchMemoryIsWarm) {
    // As a program without a settings file: trace records are filtered out.
    base::log::setup(L"no-such-log.ini");
    // A rearrangement that is made allocates its undo moves; the searches of
    // the rearranging pass do not.
    Case const cases[] = {
        {"15x15 job shop", test::randomJobShop(15, 15, 11), true},
        {"50x20 job shop", test::randomJobShop(50, 20, 12), true},
        {"alternatives, acquire and release", test::randomNeighbourhoodRequest(1, 40), true},
        {"batches, alternatives, acquire and release", test::randomNeighbourhoodRequest(3, 40), false},
    };
    ASSERT_TRUE(cases[2].m_request.m_scenario.m_batchFamilies.empty());
    ASSERT_FALSE(cases[3].m_request.m_scenario.m_batchFamilies.empty());
    for (Case const& c : cases) {
        EXPECT_EQ(0u, countAllocations(c, 2000, 3000)) << c.m_name;
    }
}

}  // namespace
}  // namespace scheduler
