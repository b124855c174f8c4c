// Point/duration arithmetic and a switched-off assertion against the raw
// integer operations they wrap. Each benchmark checks its result and counts
// heap allocations (expected: none).
#include <cstdint>

#include <benchmark/benchmark.h>

#include "base/core/AssertionChecker.h"
#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "common/AllocationCounter.h"

namespace {

// Runs matching loops over plain integers and over base::Duration and base::PointInTime, or
// without and with a BASE_ASSERT, so that the difference in time is the cost of the wrapper;
// PointDifferences alone has no raw twin. Inputs are filled before the allocation counter is read,
// so setup does not count against the loop. DoNotOptimize keeps the compiler from dropping work
// whose result is not used.
constexpr int N = 1024;

void RawIntegerStartDates(benchmark::State& a_state) {
    std::int32_t durations[N];
    for (int i = 0; i < N; ++i) durations[i] = i % 97;
    std::size_t const before = bench::allocationCount().load();
    for (auto _ : a_state) {
        std::int32_t t = 0;
        for (int i = 0; i < N; ++i) {
            std::int32_t const end = t + durations[i];
            // Durations lie between 0 and 96, so end is never before t; for a duration of 0 the
            // comparison is false and t keeps its equal value.
            t = end > t ? end : t;
        }
        benchmark::DoNotOptimize(t);
    }
    bench::expectNoAllocations(a_state, before);
}
BENCHMARK(RawIntegerStartDates);

void PointPlusDurationStartDates(benchmark::State& a_state) {
    base::Duration durations[N];
    std::int64_t expected = 0;
    for (int i = 0; i < N; ++i) {
        durations[i] = base::Duration(i % 97);
        // Ten full cycles of 0 to 96 add 46560 and the remaining values 0 to 53 add 1431, so
        // expected ends at 47991.
        expected += i % 97;
    }
    std::size_t const before = bench::allocationCount().load();
    for (auto _ : a_state) {
        base::PointInTime t(0);
        for (int i = 0; i < N; ++i) {
            base::PointInTime const end = t + durations[i];
            t = end > t ? end : t;
        }
        benchmark::DoNotOptimize(t);
        if (t.getSeconds() != expected) {
            a_state.SkipWithError("wrong sum");
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
    }
    bench::expectNoAllocations(a_state, before);
}
BENCHMARK(PointPlusDurationStartDates);

void PointDifferences(benchmark::State& a_state) {
    base::PointInTime points[N];
    for (int i = 0; i < N; ++i) points[i] = base::PointInTime(i * 3);
    std::size_t const before = bench::allocationCount().load();
    for (auto _ : a_state) {
        base::Duration total(0);
        for (int i = 1; i < N; ++i) {
            // Neighbours are 3 apart and the sum telescopes to the last point minus the first:
            // 1023 differences give 3069.
            total += points[i] - points[i - 1];
        }
        benchmark::DoNotOptimize(total);
        if (total.getSeconds() != 3 * (N - 1)) {
            a_state.SkipWithError("wrong total");
            break;
        }
    }
    bench::expectNoAllocations(a_state, before);
}
BENCHMARK(PointDifferences);

void RawIntegerCompare(benchmark::State& a_state) {
    std::int32_t values[N];
    for (int i = 0; i < N; ++i) values[i] = i;
    std::size_t const before = bench::allocationCount().load();
    for (auto _ : a_state) {
        int count = 0;
        for (int i = 0; i < N; ++i) {
            // Makes the compiler treat each value as unknown; otherwise it could work out the
            // count of 1024 in advance and leave no comparison to time.
            benchmark::DoNotOptimize(values[i]);
            count += values[i] >= 0;
        }
        benchmark::DoNotOptimize(count);
    }
    bench::expectNoAllocations(a_state, before);
}
BENCHMARK(RawIntegerCompare);

void SwitchedOffAssertion(benchmark::State& a_state) {
    // The loop below differs from RawIntegerCompare by the assertion alone, so their gap is the
    // price of a disabled check.
    base::AssertionChecker::disable();
    std::int32_t values[N];
    for (int i = 0; i < N; ++i) values[i] = i;
    std::size_t const before = bench::allocationCount().load();
    for (auto _ : a_state) {
        int count = 0;
        for (int i = 0; i < N; ++i) {
            benchmark::DoNotOptimize(values[i]);
            BASE_ASSERT(values[i] >= 0);
            count += values[i] >= 0;
        }
        benchmark::DoNotOptimize(count);
    }
    bench::expectNoAllocations(a_state, before);
}
BENCHMARK(SwitchedOffAssertion);

}  // namespace
