// Timing helpers of the benchmarks on a database: wall time of one piece of
// work, the median of several runs, and the backends a run covers (PostgreSQL
// only with the server that scripts/bench, like ./test, starts).
#pragma once

#include "benchreport.h"

#include "support/testdatabase.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bw::timing {

inline double millis(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The backends forEachBackend() runs on, by the names the lines give them.
inline constexpr const char* kBackendNames[] = {"SQLite", "PostgreSQL"};

// States a ratio on both backends (state()).
inline void stateOnEachBackend(const char* what, Goal goal = {})
{
    for (const char* backend : kBackendNames)
        state(what, backend, goal);
}

// Calls run(backend, name) for SQLite and, when the test server is there,
// PostgreSQL; without it, the ratios of PostgreSQL are missed.
inline void forEachBackend(const std::function<void(Backend, const char*)>& run)
{
    run(Backend::SQLite, kBackendNames[0]);
    if (!qEnvironmentVariableIsEmpty("BRACKWELL_TEST_PGHOST"))
        run(Backend::PostgreSQL, kBackendNames[1]);
    else
        missed("*", kBackendNames[1], "no test server (scripts/bench starts one and runs every benchmark on both backends)");
}

// Whether the benchmark's database could be made; when not, every ratio of
// its backend is missed in this run.
inline bool ready(const test::TestDatabase& database, const char* backendName)
{
    if (database.ready())
        return true;
    missed("*", backendName, "the test database could not be made");
    return false;
}

} // namespace bw::timing
